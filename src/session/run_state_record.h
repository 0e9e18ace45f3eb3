#pragma once

#include <cstdint>

namespace session {

// Flags and done flags of the auto-play loop (0/1 unless noted).
struct RunStateRecord {
  int32_t pass_busy = 0;
  int32_t in_town = 0;
  int32_t daily_helper_done = 0;
  int32_t practice_status = 0;
  int32_t can_send_flower = 0;
  int32_t in_battle = 0;
  int32_t goblin_state = 0;
  int32_t daily_award_state = 0;
  int32_t ghost_done = 0;
  int32_t side_quests_done = 0;
  int32_t hero_missions_done = 0;
  int32_t black_market_done = 0;
  int32_t refresh_player_info = 0;
  int32_t npc_talk_done = 0;
  int32_t mail_done = 0;
  // The 一键铜币拔剑 run is under way: it draws and reads the sword souls as a pass does.
  int32_t sword_draw_busy = 0;
  // The 一键铜币培养 run is under way; it also holds pass_busy, so that no pass starts
  // inside its waits.
  int32_t copper_training_busy = 0;

  bool operator==(const RunStateRecord&) const = default;
};

}  // namespace session
