#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace engine {

// Leaves the current town (a 2-s wait). 0 when refused; else the in-town flag is
// cleared, answered or not, and 1.
int RequestTownLeave(session::GameSession& session);

// Enters a town. 0 when refused; 1 otherwise, and only when the player's own entry
// came back are the player's town and the in-town flag set.
int RequestTownEnter(session::GameSession& session, int32_t town_id);

// Asks for the players of the current town, on the cross-server link when `cross`;
// 1 when sent.
int RequestTownGetPlayers(session::GameSession& session, bool cross);

}  // namespace engine
