#include "activities/combat/convoy_time.h"

#include <cctype>

#include "activities/chores/time_reached.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace combat {

namespace {

// Hours up to this one count as early-morning start times.
constexpr int kLastEarlyHour = 5;
// An early-morning start time holds only before this hour.
constexpr int kEarlyEndHour = 7;

// The hour before the first ":" as IsTimeReached reads it: its leading number, 0 without
// a colon or digits.
int SetHour(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0;
  std::string_view part = text.substr(0, colon);
  size_t i = 0;
  while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  int value = 0;
  for (; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])); ++i) {
    if (value < 1'000'000) value = value * 10 + (part[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

bool ConvoyHoursOpen(int64_t server_clock) {
  return platform::UnixToDateTime(server_clock).hour >= kConvoyOpeningHour;
}

bool IsConvoyTimeReached(std::string_view text, const platform::DateTime& now) {
  if (!chores::IsTimeReached(text, now)) return false;
  return SetHour(text) > kLastEarlyHour || now.hour < kEarlyEndHour;
}

bool IsConvoyTimeReached(std::string_view text) {
  return IsConvoyTimeReached(text, platform::CurrentClock().LocalNow());
}

}  // namespace combat
