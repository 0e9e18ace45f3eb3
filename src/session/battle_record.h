#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "protocol/json_value.h"

namespace session {

// The battle being fought.
struct BattleRecord {
  int32_t answered = 0;
  int32_t start_time = 0;
  protocol::JsonValue start_info;
  protocol::JsonValue fightnum_info;
  std::vector<int64_t> ready_ids = {0};  // players not yet ready
  protocol::JsonValue round_info;
  int32_t status = 0;
  int32_t is_attacker = 0;
  int32_t position = 0;  // -1 ends the battle
  int32_t job_index = 0;
  int32_t round_index = 0;  // sent with each round request
  int32_t now_round = 0;
  // Sent with each round request; nothing sets them.
  std::array<int32_t, 3> round_extra{};
};

}  // namespace session
