#pragma once

#include "session/game_session.h"

namespace session {

// Reads the account's settings file (the path in the settings record) into the
// settings record (sections 热键 and 基本设置) and the program's four shutdown
// values (section 关机); a missing file, section or key reads as its default.
// Registering the boss hot key is not done here yet.
void LoadAccountSettings(GameSession& session);

}  // namespace session
