#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace engine {

// The shadow-world and despair-land requests; each gives the result of the send.
int RequestGhostResetGhostMission(session::GameSession& session);
int RequestGhostEnter(session::GameSession& session, int32_t town_id);
int RequestGhostClean(session::GameSession& session);
int RequestGhostGetGhost(session::GameSession& session);
int RequestGhostGetGhostMissionList(session::GameSession& session);
int RequestDespairLandReset(session::GameSession& session);
int RequestDespairLandGetAwards(session::GameSession& session);

}  // namespace engine
