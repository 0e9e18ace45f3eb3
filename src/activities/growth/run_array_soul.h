#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The array souls of a pass (自动阵印召唤): refines the bag souls below the kept quality
// (阵印召唤品质) and summons with beast bones, one unit at a time, while the 12 places
// allow; a stack's last unit ends the run, and so do three unanswered summons in a row.
void RunArraySoul(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
