#pragma once

#include <cstdint>

namespace session {

// One of the player's roles: the main role first, then the partners.
struct RoleEntry {
  int32_t role_id = 0;
  int32_t level = 0;
  int32_t is_in_team = 0;
  int32_t exp = 0;
  int32_t max_exp = 0;
  int32_t health = 0;
  int32_t attack = 0;
  int32_t defend = 0;
  int32_t cultivation = 0;
  int32_t speed = 0;
  int32_t fight_num = 0;

  bool operator==(const RoleEntry&) const = default;
};

}  // namespace session
