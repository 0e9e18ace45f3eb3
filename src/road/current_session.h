#pragma once

#include <memory>

#include "session/game_session.h"

namespace session {

// Whether `session` is still the program's current session: a routine that
// waited may find it replaced by a new game entry, and then stops.
bool IsCurrentSession(const GameSession& session);

// Installs `next` as the program's session. The old session's links are aborted
// first, so no data or close event of theirs reaches anyone; whoever still holds
// the old session keeps a valid, unconnected record.
void ReplaceCurrentSession(std::shared_ptr<GameSession> next);

}  // namespace session
