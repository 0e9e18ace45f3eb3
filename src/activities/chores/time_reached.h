#pragma once

#include <string_view>

#include "platform/date_time.h"

namespace chores {

// Whether the local time of day has reached the hour and minute a "…时间" setting holds
// ("22:00"): read on the machine's own clock, since the user typed it on theirs. A
// text without ":" counts as 00:00; there is no wrap over midnight.
bool IsTimeReached(std::string_view text);
bool IsTimeReached(std::string_view text, const platform::DateTime& now);

}  // namespace chores
