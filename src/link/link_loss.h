#pragma once

#include "session/game_session.h"

namespace protocol {

// The session's side of a lost game link: receive buffer, wait counter and trailer cleared,
// state 4 (link lost), the holy-land enemy level "not entered", the answered flag and result 0.
void MarkGameLinkLost(session::GameSession& session);

// Closes the game link from this side, as the server asked: the connection is dropped without
// a close event (so no relogin follows), every wait on it ends, the session is marked lost and
// "重新登录" is enabled for a relogin by hand.
void CloseGameLinkLocally(session::GameSession& session);

}  // namespace protocol
