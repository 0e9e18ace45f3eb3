#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The goblin on offer: its panel's awards, the fight when the settings choose it (with
// an online friend invited for a purple-gold one), and the panel closed.
void RunChopGoblin(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
