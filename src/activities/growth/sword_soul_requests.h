#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace growth {

// The sword-soul requests on the game link; 1 when sent, 0 when refused.
// The souls, the lit boxes and the free draws, kept in sword_soul_info.
int RequestSwordSoulGetInfo(session::GameSession& session);
// The soul at `from` is devoured by the soul at `to`; the answer's level is the receiver's.
int RequestSwordSoulMove(session::GameSession& session, int32_t from, int32_t to);
int RequestSwordSoulDraw(session::GameSession& session, int32_t box, int32_t draw_type,
                         int32_t props_pos);

}  // namespace growth
