#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// The cross contest's requests, on the cross-server link; 1 when sent. Their answers
// store nothing.
int RequestCrossContestOpen(session::GameSession& session);
int RequestCrossContestStartMatch(session::GameSession& session);
// Awaits Battle.Start_battle for 1 s.
int RequestCrossContestStartBattle(session::GameSession& session);
int RequestCrossContestClose(session::GameSession& session);

// Gold panning's requests, on the game link; 1 when sent.
int RequestPanningInfo(session::GameSession& session);
int RequestPanningMining(session::GameSession& session, int32_t category);
int RequestPanningStopMining(session::GameSession& session);

// Town.Enter on the cross-server link when `cross`, else on the game link. 0 when
// refused; 1 otherwise, and only when the answer came are the player's town and the
// in-town flag set.
int RequestTownEnterCross(session::GameSession& session, int32_t town_id, bool cross);

}  // namespace chores
