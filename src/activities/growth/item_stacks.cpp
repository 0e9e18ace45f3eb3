/*
 * Helpers over the session's item list used when spending stacks. StackPlacesFromLast gives the
 * spending order, and FindStack confirms an entry still holds the item before a request. SpendUnit
 * mirrors one spent unit locally. Each entry is matched on both position and item id, so a slot
 * now holding another item is never touched.
 */
#include "activities/growth/item_stacks.h"

#include <algorithm>

namespace growth {

std::vector<int32_t> StackPlacesFromLast(const session::GameSession& s, int32_t item_id) {
  std::vector<int32_t> places;
  // Walking from the back makes the last stack in the list the first one spent.
  for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
    if (it->item_id == item_id) places.push_back(it->pos);
  }
  return places;
}

session::ItemEntry* FindStack(session::GameSession& s, int32_t pos, int32_t item_id) {
  auto it = std::find_if(s.items.begin(), s.items.end(), [&](const session::ItemEntry& e) {
    return e.pos == pos && e.item_id == item_id;
  });
  return it == s.items.end() ? nullptr : &*it;
}

void SpendUnit(session::GameSession& s, int32_t pos, int32_t item_id, bool last) {
  auto it = std::find_if(s.items.begin(), s.items.end(), [&](const session::ItemEntry& e) {
    return e.pos == pos && e.item_id == item_id;
  });
  // When no entry matches, nothing changes. With last set, the entry is erased whatever count it
  // held.
  if (it == s.items.end()) return;
  if (last) {
    s.items.erase(it);
  } else {
    --it->num;
  }
}

}  // namespace growth
