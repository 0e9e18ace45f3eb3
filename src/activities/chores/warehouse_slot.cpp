/*
 * Chooses a warehouse target in a single pass over the session's items, returning at the first
 * stack it can join.
 */
#include "activities/chores/warehouse_slot.h"

#include <algorithm>
#include <vector>

#include "handlers/game_data_lookup.h"

namespace chores {

namespace {
constexpr double kSlack = 1e-7;
}  // namespace

int32_t FindWarehouseSlotForItem(const session::GameSession& s, int32_t item_id, int32_t count,
                                 bool& joined) {
  joined = false;
  const int32_t type = handlers::GameDataInt("ItemList", item_id, 1);
  const double limit = handlers::GameDataInt("ItemTypeList", type, 2);
  int64_t held = 0;
  std::vector<int32_t> taken;
  for (const session::ItemEntry& e : s.items) {
    if (e.pos < kFirstWarehousePos || e.pos > kLastWarehousePos) continue;
    // kSlack absorbs rounding: a limit of 99 with count 40 onto 59 held gives 0 and joins; 60 held
    // gives -1 and does not.
    if (e.item_id == item_id && limit - (static_cast<double>(count) + e.num) >= -kSlack) {
      joined = true;
      return e.pos;
    }
    ++held;
    taken.push_back(e.pos);
  }
  // held counts every warehouse entry seen; with warehouse_size 100, 39 held leaves no free place.
  if (held >= int64_t{s.player.warehouse_size} - 61) return 0;
  std::sort(taken.begin(), taken.end());
  int32_t pos = kFirstWarehousePos;
  for (int32_t t : taken) {
    // Over the sorted positions pos climbs past each run from 62: taken 62, 63, 65 leave pos at
    // 64.
    if (t == pos) ++pos;
  }
  return pos <= kLastWarehousePos ? pos : 0;
}

}  // namespace chores
