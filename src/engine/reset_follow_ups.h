#pragma once

#include "session/game_session.h"

namespace engine {

// What the server's reset flags call for, first in every auto-play pass: the
// shadow-world mission cleaned up, the despair-land map fought again with its
// awards taken. Each flag is acted on when exactly 1 and lowered afterwards.
void RunResetFollowUps(session::GameSession& session);

}  // namespace engine
