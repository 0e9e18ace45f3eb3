/*
 * Tests for the decoders that turn setting file text into values. A bool is true only for the
 * exact text 真. An integer reads optional leading whitespace, a sign and digits up to the first
 * other character. It reads 0 when no digit follows, and clamps to its type's bounds. A list
 * splits at commas and decodes each piece as an integer.
 */
#include "session/setting_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace session {
namespace {

TEST(SettingText, OnlyTheWordTrueReadsAsTrue) {
  struct Case {
    std::string_view text;
    bool value;
  };
  // No trimming or other spelling is accepted: " 真" with a space is false.
  const Case cases[] = {{"真", true},    {"假", false}, {"1", false},
                        {"true", false}, {"", false},   {" 真", false}};
  for (const Case& c : cases) EXPECT_EQ(DecodeSettingBool(c.text), c.value) << c.text;
}

TEST(SettingText, IntegersReadTheirLeadingNumber) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    std::string_view text;
    int32_t value;
  };
  // A sign must be followed directly by a digit: "- 5" reads 0. Reading stops at the first
  // non-digit: "12 34" reads 12.
  const Case cases[] = {
      {"2", 2},
      {"-1", -1},
      {"  -12abc", -12},
      {"\t+7", 7},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"12 34", 12},
      {"2147483647", kMax},
      {"99999999999", kMax},
      {"-2147483648", kMin},
      {"-99999999999", kMin},
  };
  // Out-of-range text clamps instead of wrapping, for example "99999999999" reads as the int32
  // maximum.
  for (const Case& c : cases) EXPECT_EQ(DecodeSettingInt(c.text), c.value) << c.text;
}

TEST(SettingText, WideIntegersKeepValuesAbove32Bits) {
  struct Case {
    std::string_view text;
    int64_t value;
  };
  const Case cases[] = {
      {"5000000000", 5'000'000'000},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"99999999999999999999", std::numeric_limits<int64_t>::max()},
      {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
      {"x1", 0},
  };
  // The same clamping applies at the int64 bounds.
  for (const Case& c : cases) EXPECT_EQ(DecodeSettingInt64(c.text), c.value) << c.text;
}

TEST(SettingText, IntegerListsSplitAtCommas) {
  struct Case {
    std::string_view text;
    std::vector<int32_t> value;
  };
  const Case cases[] = {
      {"3,17,", {3, 17}}, {"3,17", {3, 17}}, {"3,,17", {3, 0, 17}}, {"", {}},
      {",", {0}},         {"x,5,", {0, 5}},  {"-4,", {-4}},
  };
  // An empty piece before a comma reads 0, as in "3,,17" to {3, 0, 17} and "," to {0}. An empty
  // piece after the last comma adds nothing, so "3,17," and "3,17" both give {3, 17}.
  for (const Case& c : cases) EXPECT_EQ(DecodeSettingIntList(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace session
