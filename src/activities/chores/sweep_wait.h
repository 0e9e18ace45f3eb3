#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// After an answered Raid.Start of `rounds` sweeps: sets the sweep countdown to 30 s a
// sweep, logs it under "[城市副本]", shows it on the time tab, and waits in steps of
// 1 s while it runs. A timed event that becomes due stops the sweep and enters the
// character's town again. "停止挂机", a lost link or a new login end the wait at once.
void WaitOutSweep(session::GameSession& session, int32_t rounds);

}  // namespace chores
