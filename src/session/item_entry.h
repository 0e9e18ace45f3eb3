#pragma once

#include <cstdint>

namespace session {

// One occupied place of the bag or the warehouse.
struct ItemEntry {
  int32_t item_id = 0;
  int32_t pos = 0;
  int32_t num = 0;
  int32_t strengthen_level = 0;
  int32_t is_private = 0;

  bool operator==(const ItemEntry&) const = default;
};

}  // namespace session
