#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// Keeps the character in seated practice: starts it on the town's point while it does
// not practise, ends it once its time is over so that the next pass starts anew. Does
// nothing while a sweep runs.
void RunPractice(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
