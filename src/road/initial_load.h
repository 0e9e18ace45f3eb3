#pragma once

#include <string>
#include <string_view>

#include "session/game_session.h"

namespace session {

// Turns a logged-in game link into a playable session: names the settings file,
// writes the login record, rebuilds the schedule, asks the server for the
// character's state (alone and in five batches), refreshes the panels, loads the
// settings (not on a relogin) and ends in state 2, or 3 when the toolbar's
// start/stop button reads "停止挂机" (4 stays 4). Always runs to its end: true.
bool EnterGameAndLoad(GameSession& session, bool relogin = false);

// A feature of the FuncList table is unlocked when func_key reaches the row's
// number at index 3 (tolerance 1e-7). A feature without a row counts as locked.
bool FeatureUnlocked(const GameSession& session, std::string_view feature);

// Setting/JB_<ServerID>_<UserID>.ini in the run directory, the ids as they are (Chinese
// included); empty when an id or the whole name cannot be a file name.
std::string AccountSettingsPath(const GameSession& session);
// Setting/JB_<ServerID>_<nickname>.ini, the nickname percent-encoded only when it cannot be
// part of a file name as it is; empty when ServerID or the whole name cannot be a file name.
std::string NicknameSettingsPath(const GameSession& session);

}  // namespace session
