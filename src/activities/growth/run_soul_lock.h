#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The soul lock of a pass (自动命锁): unlocks the blocks of the board's layout in its
// order while the soul points exceed the next one's cost, then saves every unlocked
// block at its layout place and asks for the board again. The cost it stopped at keeps
// it idle until the points reach that cost.
void RunSoulLock(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
