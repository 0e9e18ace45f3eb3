#pragma once

#include <memory>

#include "session/game_session.h"

namespace events {

// The sword tournament (华山论剑) of a pass: while its window is open and matches are
// left, out of town, a match after another (ask, wait up to a minute for an opponent,
// fight), then back into town and onto its standing point.
void RunSwordfight(std::shared_ptr<session::GameSession>& current);

}  // namespace events
