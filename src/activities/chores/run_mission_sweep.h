#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// Spends the stamina above the reserve on sweeps of the chosen city mission (else the
// highest open one of kind 1), from the set time of day when asked, and waits in the
// pass until the sweep is over; a timed event that becomes due stops the sweep.
void RunMissionSweep(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
