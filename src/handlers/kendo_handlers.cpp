/*
 * Routes the Kendo module's answers through a one-entry action table. The Info answer copies
 * kendo_level into the player's data, and any other action name finds no entry.
 */
#include "handlers/kendo_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

void HandleKendoResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Info", OnKendoInfo},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnKendoInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.kendo_level = ReadInt(answer, "kendo_level");
}

}  // namespace handlers
