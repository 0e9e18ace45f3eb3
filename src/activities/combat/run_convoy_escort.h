#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The convoy escort (护送运镖) of a pass, for a guild member from the game's 09:00 on
// (and from the user's time when so set): starts a ship already chosen, notes how long
// the own ship under way still needs, or chooses a ship (by ticket 656, by ingots or
// the free one) and starts it.
void RunConvoyEscort(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
