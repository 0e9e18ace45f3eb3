#pragma once

#include <cstdint>
#include <string_view>

#include "session/game_session.h"

namespace events {

// The twin-dragon requests; 1 when sent. They go on the game link unless said
// otherwise; "no wait" returns after the send's fixed pause, an answer that comes
// later being handled as a notification. Start_match is handlers::RequestHunterStartMatch.
int RequestHunterGetRoomList(session::GameSession& session);
// 8 s.
int RequestHunterCreateRoom(session::GameSession& session, int32_t team);
// 8 s.
int RequestHunterEnterRoom(session::GameSession& session, int32_t room_id);
int RequestHunterGetRoomInfo(session::GameSession& session);
int RequestHunterNotifyReady(session::GameSession& session);
// On the cross-server link, no wait.
int RequestHunterCrossJoin(session::GameSession& session);
// No wait.
int RequestHunterLeaveRoom(session::GameSession& session);
// On the cross-server link, no wait.
int RequestHunterCrossLeave(session::GameSession& session);
int RequestHunterTeamCreateInvite(session::GameSession& session, std::string_view name,
                                  int64_t member_pid);
int RequestHunterStopMatch(session::GameSession& session);
// Answered by Battle.Start_battle, 8 s; on the cross-server link when `cross`.
int RequestHunterStartBattle(session::GameSession& session, bool cross);
// No wait.
int RequestHunterOpenBox(session::GameSession& session);
int RequestHunterNextInvite(session::GameSession& session);

}  // namespace events
