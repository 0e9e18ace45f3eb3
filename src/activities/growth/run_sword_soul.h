#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The day's free sword draws of a pass (自动免费拔剑): the best bag soul below level 10
// is the target; with 18 souls in the bag the weak ones are devoured into it first, and
// each drawn soul of the devour quality (免费拔剑品质) or lower follows them. A list the
// server did not send draws nothing: its free draws might cost copper. No more than the
// day's six draws, whatever count the server gives.
void RunSwordSoul(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
