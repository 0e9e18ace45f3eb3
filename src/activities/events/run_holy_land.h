#pragma once

#include <memory>

#include "session/game_session.h"

namespace events {

// The holy-land defence (守护圣地) of a pass: at an opening the settings take (and,
// for a later one, unless a holy-land mail of the last ten hours shows the character
// fought at an earlier one), enter, fight the bosses one battle at a time until they
// are gone or a limit is reached, leave and walk back onto the town's point. The run
// keeps the debug file Setting/守护圣地调试.txt.
void RunHolyLand(std::shared_ptr<session::GameSession>& current);

// A run fights at most this many battles.
constexpr int kHolyLandMaxBattles = 100;
// Unanswered attacks in a row after which the run leaves.
constexpr int kHolyLandMaxFailures = 3;

}  // namespace events
