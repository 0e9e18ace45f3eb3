#pragma once

#include <cstdint>
#include <vector>

#include "session/game_session.h"

namespace combat {

// The ghost bag's and the shadow world's own requests; each 1 when sent, 0 when refused.
int RequestGhostGetAllGhost(session::GameSession& session);
// Resolves the ghosts at these bag positions.
int RequestGhostResolve(session::GameSession& session, const std::vector<int32_t>& positions);
int RequestGhostQuickClean(session::GameSession& session, int32_t town_id);

}  // namespace combat
