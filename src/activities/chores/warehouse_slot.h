#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// Warehouse positions follow the bag's.
inline constexpr int32_t kFirstWarehousePos = 62;
inline constexpr int32_t kLastWarehousePos = 205;

// Where a bag stack of `count` items of an id goes in the warehouse: onto the first
// warehouse stack of that item with room for it (its type's stack limit), and then
// `joined` is set; else, unless every unlocked place (warehouse_size - 61) is held, the
// lowest free place from 62 up. 0 when there is none. The stack is named by its
// position, not by its place in the list, which answers change while requests wait.
int32_t FindWarehouseSlotForItem(const session::GameSession& session, int32_t item_id,
                                 int32_t count, bool& joined);

}  // namespace chores
