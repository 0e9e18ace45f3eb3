/*
 * Routes the World_situation module's answers through a one-entry action table. The Info answer is
 * kept whole in the session's world-situation response slot.
 */
#include "handlers/world_situation_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

void HandleWorldSituationResponse(session::GameSession& session, const std::string& action,
                                  const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Info", OnWorldSituationInfo},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnWorldSituationInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.world_situation, answer);
}

}  // namespace handlers
