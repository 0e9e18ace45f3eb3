#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// The championship's requests on the game link, 5 s each; 1 when sent. What the routine
// uses of an answer is what its handler stored.
int RequestChampionshipJoin(session::GameSession& session);
int RequestChampionshipQuickChannel(session::GameSession& session);
// The whole 64-bit pid goes out as a number.
int RequestChampionshipFightPlayer(session::GameSession& session, int64_t pid);
int RequestChampionshipCloseQuickChannel(session::GameSession& session);
int RequestChampionshipLeave(session::GameSession& session);

}  // namespace events
