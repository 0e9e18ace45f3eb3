#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The painting master's free paintings of the day (自动免费作画), at most the day's three,
// then none are left.
void RunFreePainting(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
