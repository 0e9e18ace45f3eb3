#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// The prison rabbit: travels to each town of the pushed rabbit list, walks to its point
// and catches the rabbit there, claims the award once the list is empty (on a later
// game day when it finds it empty already) and goes back to the town it started in.
// Caught towns leave the stored list at once, so a hunt cut short resumes with the rest.
void RunPrisonRabbit(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
