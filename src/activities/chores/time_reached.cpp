#include "activities/chores/time_reached.h"

#include <cctype>

#include "platform/services.h"

namespace chores {

namespace {

// The part's leading number: blanks skipped, a sign, the digits up to anything else;
// 0 without digits. Saturates rather than overflowing on a long run of digits.
int LeadingNumber(std::string_view part) {
  size_t i = 0;
  while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  long long value = 0;
  for (; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])); ++i) {
    if (value < 1'000'000) value = value * 10 + (part[i] - '0');
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

bool IsTimeReached(std::string_view text, const platform::DateTime& now) {
  int hour = 0;
  int minute = 0;
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    hour = LeadingNumber(text.substr(0, colon));
    minute = LeadingNumber(text.substr(colon + 1));
  }
  if (now.hour < hour) return false;
  return !(now.hour == hour && now.minute < minute);
}

bool IsTimeReached(std::string_view text) {
  return IsTimeReached(text, platform::CurrentClock().LocalNow());
}

}  // namespace chores
