/*
 * Lists two known actions whose answers are deliberately ignored through the table dispatch.
 */
#include "handlers/special_buddy_quest_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

void HandleSpecialBuddyQuestResponse(session::GameSession& session, const std::string& action,
                                     const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_all_special_buddy_quest", IgnoreAnswer},
      {"Get_all_quest_for_role_id", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

}  // namespace handlers
