#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// Bag positions run from 6 to 61; warehouse positions follow.
inline constexpr int32_t kFirstBagPos = 6;
inline constexpr int32_t kLastBagPos = 61;

// Where `count` more items of an id may go: the first bag stack of that item with room
// for them (its type's stack limit, ItemTypeList column 2 of ItemList column 1), else,
// unless the bag is full (occupied places at least bag_size - 5), the lowest place from
// 6 up that no entry holds; 0 when there is none. The free place may lie past the bag
// (62) when every bag place is taken; callers take only 6 to 61.
int32_t FindBagSlotForItem(const session::GameSession& session, int32_t item_id, int32_t count);

}  // namespace chores
