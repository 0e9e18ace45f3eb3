#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The trial tower: the next enemy of the highest layer, or the next layer's first,
// again after every win; after three losses in a row the sweep, while resets allow.
void RunTrial(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
