#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// Talks once to every NPC of TownNpcTalkList not yet talked to, in the towns the player
// has reached, then marks itself done (the day change clears the mark) and goes back to
// the town it started in. A lost link or a replaced session ends it without the mark.
void RunNpcTalk(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
