#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The convoy's requests on the game link, 5 s each; 1 when sent (answered or not),
// 0 when refused. Get_all_ship lands in the first shared slot, Choose_ship in the
// second.
int RequestConvoyGetAllShip(session::GameSession& session);
int RequestConvoyChooseShip(session::GameSession& session, int32_t buy_best_ship, int32_t pos);
// Awaits the start notification, which sets the escort countdown.
int RequestConvoyStartConvoy(session::GameSession& session);
// Awaits the battle's pairing notification. The ship id goes out whole, 64 bits.
int RequestConvoyRobShip(session::GameSession& session, int64_t ship_id);

}  // namespace combat
