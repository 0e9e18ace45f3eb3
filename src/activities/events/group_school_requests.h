#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// The guild school's requests on the game link, 5 s each; 1 when sent. The Enter
// answer is kept in the shared answer slot; a seat taken sets the answered flag.
// (Group_school.Answer is the handlers' own sender.)
int RequestGroupSchoolEnter(session::GameSession& session);
int RequestGroupSchoolSitDown(session::GameSession& session, int32_t pos);

}  // namespace events
