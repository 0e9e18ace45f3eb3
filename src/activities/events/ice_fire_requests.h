#pragma once

#include "session/game_session.h"

namespace events {

// The cross-server battlefield's requests, all on the cross-server link; 1 when sent.
// Info, Join and Enter_room wait 5 s for their answers; leaving the room and closing
// the panel await nothing.
int RequestIceFireInfo(session::GameSession& session);
int RequestIceFireJoin(session::GameSession& session);
int RequestIceFireEnterRoom(session::GameSession& session);
int RequestIceFireLeaveRoom(session::GameSession& session);
int RequestIceFireClosePanel(session::GameSession& session);

}  // namespace events
