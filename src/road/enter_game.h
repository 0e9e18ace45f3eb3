#pragma once

#include <string>

#include "session/game_session.h"

namespace session {

// The login cookie from the stored UserID, Time and Code, kept as the record's
// Cookies when it has none; returns the record's Cookies (possibly empty).
std::string BuildAuthCookie(GameSession& login_record);

// Fetches the game page with the stored login cookie and enters the game. When
// the server says the stored login has expired, logs it, empties the stored time
// (in the record and in Setting/user.ini) and sets `expired`, so that the caller
// falls back to a full portal login.
void QuickLogin(GameSession& login_record, bool& expired);

// Installs a copy of the login record as the program's session (the old one's
// links aborted first), then reset, connect, game login and initial load. The
// outcome is logged and shows in the new session's state.
void EnterGame(GameSession& login_record);

}  // namespace session
