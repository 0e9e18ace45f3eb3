#pragma once

#include <functional>

#include "session/game_session.h"

namespace session {

// Calls of the game entry into the auto-play engine, which fills these slots when
// it starts; an empty slot is skipped.
struct LoadHooks {
  // Rebuilds today's activity schedule (and its list) from the server clock.
  std::function<void(GameSession&)> rebuild_activity_schedule;
};

LoadHooks& InitialLoadHooks();

}  // namespace session
