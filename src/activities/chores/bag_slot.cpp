#include "activities/chores/bag_slot.h"

#include "handlers/game_data_lookup.h"

namespace chores {

namespace {

bool InBag(int32_t pos) { return pos >= kFirstBagPos && pos <= kLastBagPos; }

}  // namespace

int32_t FindBagSlotForItem(const session::GameSession& s, int32_t item_id, int32_t count) {
  const int32_t type = handlers::GameDataInt("ItemList", item_id, 1);
  const int64_t limit = handlers::GameDataInt("ItemTypeList", type, 2);
  int64_t occupied = 0;
  for (const session::ItemEntry& e : s.items) {
    if (!InBag(e.pos)) continue;
    if (e.item_id == item_id && limit - (int64_t{count} + e.num) >= 0) return e.pos;
    ++occupied;
  }
  if (occupied >= int64_t{s.player.bag_size} - 5) return 0;
  // The list is kept in ascending order of pos: the first gap is the lowest free place.
  int32_t last = kFirstBagPos - 1;
  for (const session::ItemEntry& e : s.items) {
    if (e.pos < kFirstBagPos) continue;
    if (e.pos > kLastBagPos) break;
    if (e.pos > last + 1) return last + 1;
    last = e.pos;
  }
  return last + 1;
}

}  // namespace chores
