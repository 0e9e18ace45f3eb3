#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// Keeps the three training places busy with the listed partners below the player's
// level, for copper by the player's town or for ingots.
void RunPartnerTraining(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
