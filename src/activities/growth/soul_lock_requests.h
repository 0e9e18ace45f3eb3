#pragma once

#include <cstdint>
#include <string>

#include "session/game_session.h"

namespace growth {

// The soul-lock requests on the game link; 1 when sent, 0 when refused.
int RequestSoulActivateBlock(session::GameSession& session, int32_t block_id);
// `blocks`: the array of blocks with their places on the board.
int RequestSoulSave(session::GameSession& session, const protocol::JsonValue& blocks);
// The board and the soul points, kept in soul_info.
int RequestSoulGetInfo(session::GameSession& session);

}  // namespace growth
