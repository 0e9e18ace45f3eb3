#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace growth {

// The array-soul requests on the game link; 1 when sent, 0 when refused.
// The souls, kept in the shared answer slot.
int RequestArraySoulAllArraySoul(session::GameSession& session);
int RequestArraySoulRefine(session::GameSession& session, int32_t pos);
// One summon with one unit of the stack at `item_pos`.
int RequestArraySoulGeneralCall(session::GameSession& session, int32_t item_pos);

}  // namespace growth
