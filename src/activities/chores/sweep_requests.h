#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// On the game link, 5 s each, 1 when sent.

// Starts `round` sweeps of a mission; its answer sets the answered flag.
int RequestRaidStart(session::GameSession& session, int32_t mission_id, int32_t round);
// Seats the character in practice; its answer sets the practice status and countdown.
int RequestPracticeStartPractice(session::GameSession& session);

}  // namespace chores
