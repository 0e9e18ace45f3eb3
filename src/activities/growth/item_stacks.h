#pragma once

#include <cstdint>
#include <vector>

#include "session/game_session.h"

namespace growth {

// The places of an item's stacks, from the last entry of the item list to the first:
// the order in which stacks are spent unit by unit.
std::vector<int32_t> StackPlacesFromLast(const session::GameSession& session, int32_t item_id);

// The entry still at `pos` holding the item; null once answers or pushes replaced the
// list without it.
session::ItemEntry* FindStack(session::GameSession& session, int32_t pos, int32_t item_id);

// One unit of the stack spent: its count lowered, or the entry removed with its last.
void SpendUnit(session::GameSession& session, int32_t pos, int32_t item_id, bool last);

}  // namespace growth
