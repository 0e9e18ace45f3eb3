/*
 * Handles Black_market answers. A purchase sets answered and a 1-or-0 result from its succ field;
 * the info answer sets the refresh countdown and is kept in the first shared slot.
 */
#include "handlers/black_market_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleBlackMarketResponse(session::GameSession& session, const std::string& action,
                               const protocol::JsonValue& answer) {
  if (action == "Buy") return OnBlackMarketBuy(session, answer);
  if (action == "Info") return OnBlackMarketInfo(session, answer);
}

void OnBlackMarketBuy(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  // ReadTruth's outcome is reduced to 1 or 0 for the waiting purchase routine.
  session.responses.result = ReadTruth(answer, "succ", 1) ? 1 : 0;
}

void OnBlackMarketInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // Already seconds left, unlike the moments other modules send.
  session.timers.black_market_countdown = ReadInt(answer, "next_refresh_seconds");
  KeepSharedAnswer(session, SharedSlot::kFirst, "Black_market.Info", answer);
}

}  // namespace handlers
