#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The arena (比武场) of a pass: out of town, one challenge of the nearest better rank
// that no defeat holds back (else of the nearest better rank at all), the battle the
// server opens, a lost opponent into the defeat list, and back into town.
void RunArena(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
