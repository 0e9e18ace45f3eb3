#include "handlers/peak_duel_handlers.h"

#include "handlers/answer_slots.h"
#include "handlers/handler_family.h"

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
  KeepSharedAnswer(session, session.responses.shared_answer, "Peak_duel.Get_info", answer);
}

void OnPeakDuelMySupports(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, session.responses.shared_answer2, "Peak_duel.My_supports", answer);
}

}  // namespace handlers
