#pragma once

#include <cstdint>
#include <string>

#include "session/game_session.h"

namespace combat {

// The work on a bounty side quest: fights its reward where the bounty board offers it,
// once among the daily bounties (while fights are left) and once among the timed kills.
// 1 when a fight was won, 0 otherwise, -1 when a defeat record blocks the reward.
int FightQuestBounty(session::GameSession& session, int32_t reward_id,
                     const std::string& quest_name);

}  // namespace combat
