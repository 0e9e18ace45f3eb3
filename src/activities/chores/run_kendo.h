#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// Fights the next stage of the kendo ladder, one a pass, until the top, a stage above the
// player's level or the day's third loss in a row.
void RunKendo(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
