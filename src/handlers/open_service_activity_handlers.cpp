/*
 * Routes the Open_service_activity module's answers through a one-entry table that hands Info to
 * IgnoreAnswer. Any other action name finds no entry.
 */
#include "handlers/open_service_activity_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

void HandleOpenServiceActivityResponse(session::GameSession& session, const std::string& action,
                                       const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Info", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

}  // namespace handlers
