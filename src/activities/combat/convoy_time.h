#pragma once

#include <cstdint>
#include <string_view>

#include "platform/date_time.h"

namespace combat {

// The convoys open at 09:00 of the game's day: the hour is read from the server clock
// in the game's zone (UTC+8), whatever the machine's zone.
inline constexpr int kConvoyOpeningHour = 9;
bool ConvoyHoursOpen(int64_t server_clock);

// Whether the user's escort time ("护送运镖时间", "22:00") has come on the machine's
// local clock, as IsTimeReached reads it; an hour of 5 or less counts only before
// 07:00. Such a time never meets the convoys' opening hour, so a timed escort set to
// it never starts: kept as the game's players know it.
bool IsConvoyTimeReached(std::string_view text);
bool IsConvoyTimeReached(std::string_view text, const platform::DateTime& now);

}  // namespace combat
