#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// 采金热 gold panning while its window is open, from level 40 with a hoe left: ends
// practice and the sweep, leaves the town, enters the island (-6) on the cross-server
// link, mines in the category of the player's level while the hoe lasts (up to 200
// waits of 5 s) and enters the home town again. Every end after the leave enters home
// again, so the player is never left out of town while the game link is up.
void RunPanning(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
