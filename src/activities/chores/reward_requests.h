#pragma once

#include "session/game_session.h"

namespace chores {

// The bounty board's reward list (kept whole, with the bounty counters, by its handler);
// on the game link, 5 s, 1 when sent.
int RequestAllRewards(session::GameSession& session);

}  // namespace chores
