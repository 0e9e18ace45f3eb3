#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// Resolves the bag's level-1 ghosts that may be resolved, six at a time: once after each
// shadow-world run, and whenever the bag is full.
void RunGhostResolve(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
