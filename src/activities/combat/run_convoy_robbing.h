#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The convoy robbing (拦截运镖) of a pass, for a guild member from the game's 09:00 on:
// attacks, in route order, the ships that pass the user's filters and the robbing
// defeat list, one battle at most each, until one is won or a battle does not begin.
void RunConvoyRobbing(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
