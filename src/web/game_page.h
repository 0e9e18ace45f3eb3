#pragma once

#include <string_view>

#include "session/game_session.h"

namespace session {

// Keeps the portal's cookie text as the account's Cookies and takes the login ticket's time
// and code from its "_viz_auth_time_" and "_viz_auth_code_" cookies (empty when missing).
void ReadAuthCookies(GameSession& session, std::string_view cookies);

// Reads the game page: the game server's host and port, the login ticket, the protocol
// versions, the game page's address and the server name. True when the page gave a host and
// a player name. A page without a game page address keeps the one stored, so that a later
// quick login or relogin still finds the page.
bool ParseGamePage(GameSession& session, std::string_view page);

}  // namespace session
