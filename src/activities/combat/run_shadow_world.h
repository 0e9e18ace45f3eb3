#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The day's shadow-world entries (two more paid in coins when set): each turn a town's
// fight, quick clean or five cleans, chosen from the server's mission list.
void RunShadowWorld(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
