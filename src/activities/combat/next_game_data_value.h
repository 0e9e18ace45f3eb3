#pragma once

#include <cstdint>
#include <string_view>

namespace combat {

// The twin of chores::FindGameDataValue: the result column of the row that follows
// the first row whose match column equals `value` (within 1e-7; a missing cell reads
// 0), truncated to 32 bits; -1 when no row matches or the matching row is the last.
int32_t NextGameDataValue(std::string_view table, int32_t value, int32_t match_column,
                          int32_t result_column);

}  // namespace combat
