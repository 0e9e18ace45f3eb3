#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The goblin hunt's requests beside the panel's own; each 1 when sent, 0 when refused.
int RequestChopGoblinGoblinQuestAward(session::GameSession& session);
int RequestChopGoblinChopGoblinAward(session::GameSession& session, int64_t goblin_id);
int RequestFriendGetFriendOnlineList(session::GameSession& session);
int RequestChopGoblinChopGoblinInvite(session::GameSession& session, int64_t pid);
// Awaits the server's Battle.Start_battle, at most 8 s.
int RequestChopGoblinStartBattle(session::GameSession& session);
// Not awaited: only the pause after sending.
int RequestChopGoblinClosePanel(session::GameSession& session);

}  // namespace combat
