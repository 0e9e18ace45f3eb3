#pragma once

#include "session/game_session.h"

namespace session {

// Brings the session to the state of a fresh login: per-login lists emptied,
// day counters and event blocks at their starting values, the answer slots
// empty objects, and the setting combo boxes refilled from the game data (their
// contents differ per server). A relogin keeps the user's strengthen and
// training lists.
void ResetSessionForLogin(GameSession& session, bool relogin);

}  // namespace session
