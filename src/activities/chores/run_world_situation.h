#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// Challenges the world-situation defiers not yet beaten and weaker than 110 % of the
// player's fight power, skipping those lost to until the player has grown, and fetches
// the board again after a pass that fought.
void RunWorldSituation(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
