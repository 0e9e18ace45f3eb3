#pragma once

#include <cstdint>
#include <string_view>

#include "session/game_session.h"

namespace events {

// The multi-player missions' requests on the game link, 5 s each; 1 when sent. What
// the routine uses of an answer is what its handler stored.
int RequestMultiMissionGetRoomList(session::GameSession& session);
int RequestMultiMissionEnterRoom(session::GameSession& session, int64_t room_id,
                                 std::string_view password);
int RequestMultiMissionNotifyReady(session::GameSession& session);
// Answered by Town.Leave.
int RequestMultiMissionLeaveRoom(session::GameSession& session);
int RequestMultiMissionOpenBox(session::GameSession& session);
int RequestMultiMissionCreateRoom(session::GameSession& session, int32_t mission_id,
                                  std::string_view password);
int RequestMultiMissionClearBlockage(session::GameSession& session);
// Answered by Battle.Start_battle.
int RequestMultiMissionStartBattle(session::GameSession& session, int32_t battle_id);

}  // namespace events
