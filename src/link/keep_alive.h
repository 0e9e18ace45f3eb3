#pragma once

#include <string>

#include "session/game_session.h"

namespace protocol {

// The local clock as decimal Unix seconds; "0" when it cannot be read.
std::string UnixSecondsNow();

// Sends a harmless Player request when 10 s or more passed since the last one.
// 0 when none was due, else the request's result.
int SendKeepAlive(session::GameSession& session);

// The server clock from the local clock and the offset learnt at the last Player.Info.
void ResyncServerClock(session::GameSession& session);

// The ten action names a keep-alive picks from.
const char* const* KeepAliveActions();

}  // namespace protocol
