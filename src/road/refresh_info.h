#pragma once

#include "session/game_session.h"

namespace session {

// The toolbar's "刷新信息" after its state tests: reloads the character from the
// game server (player, main role, the four gated batches, guild, keep-alive,
// partners, friends, bag, fighter numbers) and redraws the panels.
void RefreshCharacterInfo(GameSession& session);

}  // namespace session
