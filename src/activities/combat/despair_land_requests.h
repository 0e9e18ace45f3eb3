#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The despair land's requests on the game link, each awaiting its own answer for 5 s;
// 1 when sent (answered or not), 0 when refused. The routine reads what the handlers
// kept: Get_info in the first shared slot, Enter in the second, Unlock's arrival in
// the answered flag.
int RequestDespairLandGetInfo(session::GameSession& session);
int RequestDespairLandUnlock(session::GameSession& session, int32_t land_id);
int RequestDespairLandRaid(session::GameSession& session, int32_t map_id);
int RequestDespairLandEnter(session::GameSession& session, int32_t map_id);

}  // namespace combat
