#pragma once

#include "session/game_session.h"

namespace login {

// A stored game login at most this old (seconds) takes the quick road.
inline constexpr int64_t kQuickLoginSeconds = 43200;

// Logs the record's account in and enters the game: with the stored game login when it is
// fresh and complete (never with `full_login`), otherwise through the portal's scripts of
// server.ini, with a captcha where the portal asks for one. A script that ends on an
// address hands it to the game-login window's first browser. `login_values` becomes true
// when the record holds new login values to write back: a script login that reached the
// game page (set before the game entry) or a quick login that found the stored one expired.
void PortalLogin(session::GameSession& record, bool full_login, bool& login_values);

}  // namespace login
