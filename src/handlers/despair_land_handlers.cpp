#include "handlers/despair_land_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

namespace {}  // namespace

void HandleDespairLandResponse(session::GameSession& session, const std::string& action,
                               const protocol::JsonValue& answer) {
  if (action == "Enter") return OnDespairLandEnter(session, answer);
  if (action == "Get_awards") return IgnoreAnswer(session, answer);
  if (action == "Get_info") return OnDespairLandGetInfo(session, answer);
  if (action == "Raid") return IgnoreAnswer(session, answer);
  if (action == "Reset") return OnDespairLandReset(session, answer);
  if (action == "Unlock") return OnDespairLandUnlock(session, answer);
}

void OnDespairLandEnter(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.shared_answer2, answer);
}

void OnDespairLandGetInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.shared_answer, answer);
  session.counters.despair_power = ReadInt(answer, "power");
  session.counters.despair_key = ReadInt(answer, "key");
}

void OnDespairLandReset(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.shared_answer2, answer);
}

void OnDespairLandUnlock(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

}  // namespace handlers
