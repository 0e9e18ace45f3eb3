#include "handlers/despair_land_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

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
  KeepSharedAnswer(session, SharedSlot::kSecond, "Despair_land.Enter", answer);
}

void OnDespairLandGetInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Despair_land.Get_info", answer);
  session.counters.despair_power = ReadInt(answer, "power");
  session.counters.despair_key = ReadInt(answer, "key");
}

void OnDespairLandReset(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kSecond, "Despair_land.Reset", answer);
}

void OnDespairLandUnlock(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

}  // namespace handlers
