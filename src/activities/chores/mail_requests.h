#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// The mailbox's requests on the game link, 5 s each; 1 when sent, 0 when refused. Their
// answers store nothing. The mail id goes out whole, as 64 bits.
int RequestMailTakeAttachment(session::GameSession& session, int32_t index, int64_t id);
int RequestMailRead(session::GameSession& session, int64_t id);

}  // namespace chores
