#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The day's sword divinations (自动剑卜, and the 测试 button) while no mission sweep
// runs, at most the day's two, until the divination value reaches 90; at 90 the day's
// divinations count as used. Practice is ended only before a divination that follows.
void RunSwordDivination(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
