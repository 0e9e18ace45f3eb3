#pragma once

#include <cstdint>
#include <string_view>

namespace chores {

// The result column of the first row, in the table's order, whose match column equals
// `value` (within 1e-7; a missing cell reads 0), truncated to 32 bits; -1 when no row
// matches or the table is missing or empty.
int32_t FindGameDataValue(std::string_view table, int32_t value, int32_t match_column,
                          int32_t result_column);

}  // namespace chores
