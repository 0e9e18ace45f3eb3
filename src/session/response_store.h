#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"

namespace session {

// The answered flag, result values and the answers that routines read after
// their request. The JSON fields share the answer's node.
struct ResponseStore {
  int32_t answered = 0;
  int32_t result = 0;
  int32_t number = 0;
  int32_t event = 0;
  int32_t buddies_loaded = 0;
  protocol::JsonValue shared_answer;
  protocol::JsonValue shared_answer2;
  std::string last_tactic;
  protocol::JsonValue formation_info;
  protocol::JsonValue fight_beasts;
  protocol::JsonValue skills_info;
  int32_t chop_goblin_id = 0;
  protocol::JsonValue trial_info;
  protocol::JsonValue ghosts;
  protocol::JsonValue reward_list;
  protocol::JsonValue team_cooperate;
  protocol::JsonValue study_info;
  protocol::JsonValue train_buddies;
  protocol::JsonValue hero_info;
  protocol::JsonValue set_infos;
  protocol::JsonValue prison_rabbit_info;
  protocol::JsonValue side_quests;
  protocol::JsonValue soul_info;
  protocol::JsonValue sword_soul_info;
  protocol::JsonValue world_situation;
  protocol::JsonValue rabbit_treasure_info;
  protocol::JsonValue cross_contest_match;
  protocol::JsonValue fighter_nums;
  protocol::JsonValue mail_list;
  int32_t cross_contest_points = 0;
  // The soul cost at which the last walk of the soul-lock layout stopped for want of
  // soul points; the walk waits until the points reach it.
  int64_t soul_lock_stop_cost = 0;
  // The mission that the city-mission executor last entered in place of the main
  // quest's own; only the main-quest routine reads and writes it.
  int32_t substituted_mission = 0;
  // The finished main quest that the Quest_change handler last handed in by itself.
  int32_t quest_handed_in = 0;
};

}  // namespace session
