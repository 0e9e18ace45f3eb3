#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// Raises the ticked team-cooperation types with friendship points, in their fixed
// order, never to the player's own level; 500 ms between two raises of a type and one
// refresh of the levels after a type that rose.
void RunTeamCooperation(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
