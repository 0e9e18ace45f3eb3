#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// The peak duel's requests, on the cross-server link when `cross`, else on the game
// link; 5 s each unless said otherwise, 1 when sent. Get_info's answer is kept in the
// shared answer, My_supports' and Get_other_player_info's in the second one.
int RequestPeakDuelInfo(session::GameSession& session, bool cross);
int RequestPeakDuelSupports(session::GameSession& session, bool cross);
int RequestPeakDuelSupport(session::GameSession& session, int32_t index, bool cross);
// Not awaited: it returns after the send's pause.
int RequestPeakDuelLeave(session::GameSession& session, bool cross);
// Always on the game link.
int RequestOtherPlayerInfo(session::GameSession& session, int64_t pid);

}  // namespace events
