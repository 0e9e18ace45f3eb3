#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The treasure realm: spends the stamina above the reserve, 40 a fight, on the chosen
// stage again and again, then one win at a time on the next stage, falling back to the
// cleared stages from the highest down; a stage lost three times waits in the defeat
// record.
void RunRabbitTreasure(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
