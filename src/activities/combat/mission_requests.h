#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The Mission requests of the city-mission executor, on the game link, 5 s each; 1 when
// sent. What the executor reads of an answer is what its handler kept: the town's
// missions and the treasure state in the first shared answer.
int RequestMissionGetMissionInfo(session::GameSession& session, int32_t town_id);
int RequestMissionFight(session::GameSession& session, int32_t mission_id);
int RequestMissionGetStar(session::GameSession& session);
int RequestMissionGetTreasureState(session::GameSession& session);
int RequestMissionTreasureCoins(session::GameSession& session, int32_t coins);
int RequestMissionTakeTreasureBox(session::GameSession& session, int32_t order);
int RequestMissionTakeMisc(session::GameSession& session, int32_t misc_id);
int RequestMissionGetAwards(session::GameSession& session);
int RequestMissionTakeAwards(session::GameSession& session);

}  // namespace combat
