/*
 * Keeps the two Peak_duel answers that carry data in shared answer slots, Get_info in the first
 * and My_supports in the second, so both can be held at the same time. The other listed actions
 * have IgnoreAnswer entries.
 */
#include "handlers/peak_duel_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandlePeakDuelResponse(session::GameSession& session, const std::string& action,
                            const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_info", OnPeakDuelGetInfo},
      {"Leave", IgnoreAnswer},
      {"My_supports", OnPeakDuelMySupports},
      {"Notify_supports", IgnoreAnswer},
      {"Support", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnPeakDuelGetInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Peak_duel.Get_info", answer);
}

void OnPeakDuelMySupports(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kSecond, "Peak_duel.My_supports", answer);
}

}  // namespace handlers
