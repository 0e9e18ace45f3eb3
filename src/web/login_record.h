#pragma once

#include <string_view>

#include "session/game_session.h"

namespace session {

// Writes the account's record into the login list (Setting/loginlist.ini, the path in the
// program's globals): section "_<ServerID>.<UserID>" with the keys UserID, ServerID, Time,
// ServerURL, Code, Cookies (scrambled), Nick and Level, in that order, each replaced in place
// when present. The file holds cookies: it is written whole through a temporary file and
// gets mode 0600. Ids that would break the section name (a "[", "]", "=", line break or NUL)
// are refused with a log line on `session`'s log and nothing is written; any other id, Chinese
// included, gets its record. A failed write is lost without a message.
void WriteLoginRecord(const GameSession& session, const AccountRecord& account,
                      std::string_view nickname, std::string_view level);

}  // namespace session
