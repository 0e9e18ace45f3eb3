#pragma once

#include <cstdint>
#include <memory>

#include "session/game_session.h"

namespace events {

// The peak duel's bet (巅峰对决, on the game link for the server's own event, on the
// cross-server link for the selection contest and the cross-server duel): in the
// bracket round open for bets and not yet backed, back the stronger player of the
// first duel whose two players are known. Called by the pass and, through the engine,
// at once by the event's start notification; one run at a time.
void RunPeakDuel(std::shared_ptr<session::GameSession>& current);

// After a run that reached its end the server's own event comes back this much later.
constexpr int32_t kPeakDuelAgainSeconds = 660;

// Another player's fight power: the fight_num of each of its roles placed in the
// formation or as an assist, once each; 0 when the answer holds no roles.
int32_t PlayerFightPower(session::GameSession& session, int64_t pid);

}  // namespace events
