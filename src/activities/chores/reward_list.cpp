/*
 * Finds a bounty entry by its reward_id in a JSON array and removes it at the index found; the
 * search is linear and stops at the first match, so of duplicate ids the first one goes.
 */
#include "activities/chores/reward_list.h"

#include "handlers/handler_family.h"

namespace chores {

int FindReward(const protocol::JsonValue& list, int32_t reward_id) {
  const int n = protocol::JsonArrayLength(list);
  for (int i = 0; i < n; ++i) {
    if (handlers::ReadInt(protocol::JsonArrayElement(list, i), "reward_id") == reward_id) return i;
  }
  return -1;
}

bool DeleteReward(protocol::JsonValue list, int32_t reward_id) {
  const int at = FindReward(list, reward_id);
  if (at < 0) return false;
  protocol::JsonArrayDelete(list, at);
  return true;
}

}  // namespace chores
