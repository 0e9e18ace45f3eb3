#pragma once

#include "session/game_session.h"

namespace events {

// The sword tournament's requests on the game link, 5 s each; 1 when sent. What the
// routine uses of an answer is what its handler stored.
int RequestSwordfightGetInfo(session::GameSession& session);
// With the group Get_info stored.
int RequestSwordfightGetTop(session::GameSession& session);
int RequestSwordfightStartMatch(session::GameSession& session);
// Answered by Battle.Start_battle.
int RequestSwordfightStartBattle(session::GameSession& session);
int RequestSwordfightStopMatch(session::GameSession& session);

}  // namespace events
