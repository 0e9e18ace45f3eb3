#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// Requests that the holy-land defence sends and other activities share (the mail
// chore, the mission sweep, panning); on the game link, 5 s each, 1 when sent. What a
// caller uses of an answer is what its handler stored.

// A page of mails from position `start`; the answer is kept in the shared answer.
int RequestMailGetList(session::GameSession& session, int32_t start);
// Stops a running sweep.
int RequestRaidStop(session::GameSession& session);
// The answer that carries the player's own id moves the recorded position.
int RequestTownMove(session::GameSession& session, int32_t from_x, int32_t from_y, int32_t to_x,
                    int32_t to_y);

}  // namespace events
