#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// The holy-land defence's own requests on the game link, 5 s each; 1 when sent.
int RequestPlayerGetVipLevel(session::GameSession& session);
// The answer fills the holy-land block; enemy_level stays -1 when none came.
int RequestHolyLandEntry(session::GameSession& session);
int RequestHolyLandLeave(session::GameSession& session);

}  // namespace events
