#pragma once

#include <cstdint>
#include <string>

namespace handlers {

// The name of an award: kind 0 names a currency or value by a negative id, else
// an item; kind 1 a ghost (-1 the ghost fruit); any other kind gives "--".
std::string AwardName(int64_t award_id, int32_t award_kind);

}  // namespace handlers
