#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// Runs one city mission for a quest: chooses the mission that can really be run (from
// the player's mission keys and the town's list), travels to its town, and sweeps it
// `sweep_count` times when it may and the town lists it, else enters it and works
// through its maps: treasure, misc items and enemies (three tries each, a last loss
// recorded). 1 only when a mission was entered, cleared and its awards taken; the
// mission entered goes to `entered` when given. Ends with 0, without a word, once the
// session can no longer go on.
int ExecuteCityMission(session::GameSession& session, int32_t mission_id, int32_t sweep_count,
                       bool sweep_allowed, int32_t* entered = nullptr);

}  // namespace combat
