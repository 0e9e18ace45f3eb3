#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The challenge missions' requests; each 1 when sent, 0 when refused.
int RequestChallengeSetInfos(session::GameSession& session);
int RequestChallengeMissionInfos(session::GameSession& session, int32_t set_id);
int RequestChallengeFight(session::GameSession& session, int32_t mission_id);
int RequestChallengeStar(session::GameSession& session);
int RequestChallengeAwards(session::GameSession& session, int32_t mission_id, int32_t star);

// In ChallengeMissionList's order: the first mission of a set, and the mission after
// a given one; 0 when there is none.
int32_t FindFirstChallengeMission(int32_t set_id);
int32_t FindNextChallengeMission(int32_t mission_id);

// The first set of ChallengeMissionSetList that is in play; 0 when none is.
int32_t FirstEnabledChallengeSet();

// Asks for the stars of the mission just won; 0 to 3, whatever number the server sends.
int AskChallengeStars(session::GameSession& session);

// Takes the award of every star from 1 to `stars` whose bit (star j: bit j - 1) is
// clear in `taken`.
void TakeChallengeAwards(session::GameSession& session, int32_t mission_id, int stars,
                         int32_t taken);

// Fights a side quest's challenge mission, or while it is not open yet the next one on
// the way to it, once; takes the stars' awards of a win and goes back to the town's
// standing point. 1 when it won.
int RunQuestChallengeMission(session::GameSession& session, int32_t mission_id);

}  // namespace combat
