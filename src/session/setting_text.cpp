/*
 * Converts the settings file's texts to values and back. Booleans decode by exact match, integers
 * by a saturating decimal scan whose 64-bit result the 32-bit reader clamps, and integer lists by
 * splitting on commas and decoding each part.
 */
#include "session/setting_text.h"

#include <algorithm>
#include <limits>

namespace session {

bool DecodeSettingBool(std::string_view text) { return text == "真"; }

int64_t DecodeSettingInt64(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // Only one sign is taken, so "--5" stops at the second '-' and reads 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate towards the sign so that the most negative value fits.
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (negative) {
      // The check runs before multiplying, so a step never overflows. Once the value reaches kMin
      // it stays there, because each later digit fails the same test; the positive branch sticks
      // at kMax the same way.
      value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
    } else {
      value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
  }
  return value;
}

int32_t DecodeSettingInt(std::string_view text) {
  const int64_t wide = DecodeSettingInt64(text);
  return static_cast<int32_t>(std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::vector<int32_t> DecodeSettingIntList(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // Without a further comma, the rest of the text is the last part. For "" this pushes one empty
    // part, which the pop below removes, giving {}.
    if (comma == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // The writer ends every element with a comma.
  if (parts.back().empty()) parts.pop_back();
  std::vector<int32_t> values;
  values.reserve(parts.size());
  for (std::string_view part : parts) values.push_back(DecodeSettingInt(part));
  return values;
}

std::string EncodeSettingBool(bool value) { return value ? "真" : "假"; }

std::string EncodeSettingIntList(const std::vector<int32_t>& values) {
  std::string text;
  for (int32_t value : values) text += std::to_string(value) + ",";
  return text;
}

}  // namespace session
