/*
 * A plain record of the player's values, filled and read by the response handlers. Its defaulted
 * equality compares every field, so two records match only when all of them agree.
 */
#pragma once

#include <cstdint>
#include <string>

namespace session {

// The player's values as the response handlers keep them.
struct PlayerRecord {
  // Held in 64 bits, unlike the role, town and quest ids beside it.
  int64_t player_id = 0;
  std::string nickname;
  int32_t role_id = 0;
  int32_t level = 0;
  int32_t exp = 0;
  int32_t max_exp = 0;
  int32_t ingot = 0;
  int32_t voucher = 0;
  // Coins are 64-bit, while ingot and voucher stay 32-bit.
  int64_t coins = 0;
  int32_t vip_level = 0;
  int32_t fame_level = 0;
  int32_t fame_exp = 0;
  int32_t friend_point = 0;
  int32_t soul = 0;
  int32_t skill_point = 0;
  int32_t fight_power = 0;
  int32_t func_key = 0;
  int32_t town_id = 0;
  int32_t town_key = 0;
  int32_t mission_opened_key = 0;
  int32_t mission_passed_max_key = 0;
  int32_t physical = 0;
  int32_t extra_physical = 0;
  int32_t bag_size = 0;
  int32_t warehouse_size = 0;
  int32_t ghost_value = 0;
  int32_t active_num = 0;
  int32_t kendo_level = 0;
  int32_t quest_id = 0;
  int32_t quest_state = 0;
  int32_t old_quest_id = 0;
  int32_t is_reset_mission = 0;
  int32_t is_reset_ghost_mission = 0;
  int32_t is_reset_three_clear = 0;
  int32_t is_reset_despair_land = 0;
  int32_t at_x = 0;
  int32_t at_y = 0;

  bool operator==(const PlayerRecord&) const = default;
};

}  // namespace session
