#pragma once

#include "session/game_session.h"

namespace chores {

// Receives the side quests the character can take now: the SideQuestList rows in the
// table's order up to the first beyond its reach (the town of its town key) or its
// level, whose mission is passed, that are neither held nor awarded and whose
// prerequisite is awarded; each in its town, until 10 are held. No gate of its own.
// Marks the scan done once the awarded list came; ends quietly when the session can no
// longer go on.
void AcceptSideQuests(session::GameSession& session);

}  // namespace chores
