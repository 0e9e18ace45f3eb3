#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// The 天下无双 cross contest while its window is open (and, with 天下无双定时, from the
// set time): up to 10 duels a pass on the cross-server link, each a match, an
// opponent awaited up to 305 s and a fight. The event's notifications end the
// opponent wait. A lost link or a replaced session ends it quietly.
void RunCrossContest(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
