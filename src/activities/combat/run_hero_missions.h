#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The hero missions: once between the periodic resets a sweep of every set in play,
// from the chosen one on, that has a mission won with all its awards; then the listed
// missions short of three stars, and the next mission up to three times.
void RunHeroMissions(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
