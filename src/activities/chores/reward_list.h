#pragma once

#include <cstdint>

#include "protocol/json_value.h"

namespace chores {

// Answers and pushes replace the bounty lists while a battle is fought, so an entry
// is found again by its reward id, never by a place noted before.

// Where the entry of a reward stands in a list now; -1 when it holds none.
int FindReward(const protocol::JsonValue& list, int32_t reward_id);
// Removes the reward's entry; false when the list no longer holds it.
bool DeleteReward(protocol::JsonValue list, int32_t reward_id);

}  // namespace chores
