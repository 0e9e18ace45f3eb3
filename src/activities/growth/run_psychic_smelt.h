#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The smelting furnace (自动玄铁熔炼): smelts the first stack of 精金玄铁 one unit at a
// time while the bag has room for what comes out; a whole stack leaves the item list.
void RunPsychicSmelt(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
