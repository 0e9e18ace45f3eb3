#pragma once

#include <cstdint>
#include <vector>

#include "platform/date_time.h"

namespace session {

// The server clock and the countdowns, in seconds unless noted.
struct SessionTimers {
  int32_t last_keepalive = 0;  // local Unix second, not the server clock
  int32_t clock_offset = 0;
  int32_t server_clock = 0;
  int32_t physical_countdown = 0;
  platform::DateTime last_day;  // the toolkit's zero date until the first day change
  int32_t pass_countdown = 0;
  int32_t practice_countdown = 0;
  int32_t sweep_countdown = 0;
  // Element n is the queue with id n + 1.
  std::vector<int32_t> strengthen_cooldowns = {0};
  int32_t escort_countdown = 0;
  int32_t rob_countdown = 0;
  int32_t goblin_countdown = 0;
  int32_t arena_countdown = 0;
  int32_t bounty_countdown = 0;
  int32_t racing_reward_countdown = 0;
  int32_t black_market_countdown = 0;
  int32_t rob_refresh_time = 0;

  bool operator==(const SessionTimers&) const = default;
};

}  // namespace session
