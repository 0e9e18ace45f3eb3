#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The magic painting of a pass: one fight of the painting-mission ladder as far as the
// player's level allows (four defeats end the day's challenges), then the pigments, one
// painting a unit; spending a stack's last unit ends the run.
void RunPaint(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
