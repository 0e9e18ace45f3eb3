#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The arena's requests on the game link, each awaiting its own answer for 5 s; 1 when
// sent (answered or not), 0 when refused. Both answers land in the first shared slot.
int RequestArenaEnter(session::GameSession& session);
int RequestArenaStartArenaBattle(session::GameSession& session, int32_t num);

}  // namespace combat
