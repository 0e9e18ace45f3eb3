#pragma once

#include <string_view>

#include "session/game_session.h"

namespace session {

// Reads the account's settings file (the path in the settings record) into the
// settings record (sections 热键 and 基本设置) and the program's four shutdown
// values (section 关机); a missing file, section or key reads as its default.
// A held boss hot key is released, and the stored one (KEY above 0) registered.
void LoadAccountSettings(GameSession& session);

// Writes every key of the section 基本设置 from the record into the file of the
// record's settings path, in table order, in one atomic save; other sections and
// unknown keys stay. A 战术设置 text that did not parse is written back as it was.
// False when there is no path or the file cannot be read or written.
bool SaveAccountSettings(const GameSession& session);

// Writes one key of 基本设置 from the record at once (the settings stored on change).
bool WriteAccountSetting(const GameSession& session, std::string_view key);

}  // namespace session
