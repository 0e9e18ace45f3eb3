#pragma once

#include <memory>

#include "session/game_session.h"

namespace events {

// The multi-player missions (多人关卡) of a pass: while the event's window is open and
// tries are left, join a fitting room of another player or open one and invite through
// the world chat, fight the mission once the room is ready, open the box after a win,
// and back into town; room after room.
void RunMultiMission(std::shared_ptr<session::GameSession>& current);

}  // namespace events
