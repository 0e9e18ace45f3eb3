/*
 * Plain guild values with a defaulted equality, so two records compare equal only when every field
 * matches.
 */
#pragma once

#include <cstdint>
#include <string>

namespace session {

// The player's guild.
struct GroupRecord {
  int32_t group_id = 0;  // 0: no guild
  std::string group_name;
  int32_t group_level = 0;
  std::string group_nickname;
  int32_t member_level = 0;
  int32_t player_member_type = 0;
  int32_t fund = 0;
  int32_t warehouse_level = 0;
  int32_t bookhouse_level = 0;

  bool operator==(const GroupRecord&) const = default;
};

}  // namespace session
