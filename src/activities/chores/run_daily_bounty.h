#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// The bounty board: the daily bounties from the set level up while any are left, the
// open limited-time targets and the racing target, each behind its own setting, fought
// from the stored reward list, which won entries leave at once. Lost limited-time and
// racing targets wait in the defeat record until the player has grown.
void RunDailyBounty(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
