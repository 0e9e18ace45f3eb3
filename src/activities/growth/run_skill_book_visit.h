#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// Spends every hero invitation on skill-book visits, one visit a unit, stacks from the
// end of the item list; an unanswered visit ends the run.
void RunSkillBookVisit(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
