#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// The 日常助手 run of a pass, while its done flag is clear and auto-play runs: the
// free coin exchange, the activity awards, the check-in, the voucher shop, worship,
// a flower, the ranking awards, the guild's incense and donation, the guild study
// and the side quests, each behind its own setting; then the done flag. A lost link
// or a replaced session ends it quietly with the flag still clear.
void RunDailyHelper(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
