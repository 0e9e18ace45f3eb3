#pragma once

#include <memory>

#include "activities/events/hunter_rooms.h"
#include "session/game_session.h"

namespace events {

// The twin-dragon team fights (双龙决) of a pass, on the player's own server (variant
// 1) or across servers (any other variant, over the cross-server link): join the
// highest room whose owner is not blacklisted or open one and invite through the world
// chat, wait for a ready pair, match, fight and open a box, fight after fight in the
// same room while box openings (or a competition team's tries) are left. A new round
// starts only while the event is open and the loop runs.
void RunHunter(std::shared_ptr<session::GameSession>& current);

// The same with the draws of a competition team's name given.
void RunHunterWithDraw(std::shared_ptr<session::GameSession>& current, const IndexDraw& draw);

}  // namespace events
