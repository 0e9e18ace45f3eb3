#pragma once

#include "session/game_session.h"

namespace handlers {

// Sends Practice.End_practice and waits for its answer; 1 when sent, 0 when
// refused or the send failed.
int RequestEndPractice(session::GameSession& session);

}  // namespace handlers
