#pragma once

#include <cstdint>

namespace session {

// Per-day counts taken from the answers.
struct ActivityCounters {
  int32_t convoys_left = 0;
  int32_t robberies_left = 0;
  int32_t chop_goblin_times = 0;
  int32_t trial_refreshes = 0;
  int32_t ghost_mission_times = 0;
  int32_t bounty_awards = 0;
  int32_t arena_times = 0;
  int32_t free_sword_draws = 0;
  int32_t despair_power = 0;
  int32_t despair_key = 0;
  int32_t rabbit_treasure_times = 0;
  int32_t free_paintings = 0;
  int32_t divinations = 0;
  int32_t unread_mails = 0;
  int32_t mail_total = 0;
  int32_t awake = 0;
  int32_t kendo_fights = 0;
  int32_t trial_fights = 0;
  int32_t paint_battles = 0;

  bool operator==(const ActivityCounters&) const = default;
};

}  // namespace session
