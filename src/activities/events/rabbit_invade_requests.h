#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// The rabbit invasion's requests on the game link, 5 s each; 1 when sent. What the
// routine uses of an answer is what its handler stored (Group_could_join is the
// engine's, sent by the activity notifications too).
int RequestRabbitInvadeInfo(session::GameSession& session);
int RequestRabbitInvadeStartBattle(session::GameSession& session, int32_t index);
int RequestRabbitInvadeAwards(session::GameSession& session);
int RequestRabbitInvadeTakeAwards(session::GameSession& session);

}  // namespace events
