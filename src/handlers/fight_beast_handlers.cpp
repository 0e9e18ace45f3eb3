#include "handlers/fight_beast_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

void HandleFightBeastResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer) {
  if (action == "All_fight_beasts") return OnFightBeastAllFightBeasts(session, answer);
}

void OnFightBeastAllFightBeasts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.fight_beasts, answer);
}

}  // namespace handlers
