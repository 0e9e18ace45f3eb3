#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// The camp contest's requests on the game link; 1 when sent. What the routine uses of
// an answer is what its handler stored.
int RequestCampGetSidesInfo(session::GameSession& session);
// 8 s; a side of -1 lets the server choose.
int RequestCampJoin(session::GameSession& session, int32_t side);
int RequestCampStartMatch(session::GameSession& session);
// Answered by Battle.Start_battle, 8 s.
int RequestCampStartBattle(session::GameSession& session);
int RequestCampFinalWatch(session::GameSession& session);
int RequestCampFinalSupport(session::GameSession& session, int32_t side);

}  // namespace events
