#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// Buys the unsold black-market offers whose award the list 黑市物品清单 names (or matches
// by a "*" pattern), with copper or ingots as each setting allows and the player can
// afford; then marks itself done. Runs again after each reset of the mark and whenever
// the market's refresh countdown has run out.
void RunBlackMarket(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
