/*
 * Checks the conversions JsonMember* and JsonAs* apply when a value is read as int32, int64,
 * double or text. Each row of the table gives one source and its four readings, so a change to one
 * conversion shows in that row. Doubles truncate toward zero and clamp to the target range, NaN
 * reads as zero, strings convert only when the whole text is a number, and absent, null, empty or
 * error values read as zero and empty text.
 */
#include <cmath>
#include <limits>
#include <string>

#include "json_test_util.h"

namespace protocol {
namespace {

using testing::Parsed;

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();

TEST(JsonRead, MembersReadAsTheHandlersReadThem) {
  const JsonValue doc = Parsed(R"({
    "i": 5, "neg": -7, "big": 3000000000, "d": 2.9, "nd": -2.9, "huge": 1e30, "nhuge": -1e30,
    "t": true, "f": false, "s": "42", "sd": "-3.75", "se": "25e-1", "sbig": "99999999999999999999",
    "sinf": "1e400", "sx": "4x", "sp": " 4", "sn": "NaN", "n": null, "o": {"k": 1}, "a": [1]})");
  struct Case {
    const char* key;
    int32_t as_int;
    int64_t as_int64;
    double as_double;
    std::string as_text;
  };
  // 2.9 truncates to 2 and -2.9 to -2; 3000000000 clamps to kI32Max but fits int64. "25e-1" reads
  // as 2.5 and so as int 2, while "4x" and " 4" read as 0. Doubles print with six decimals,
  // strings as their raw text, objects and arrays as compact JSON.
  const Case cases[] = {
      {"i", 5, 5, 5.0, "5"},
      {"neg", -7, -7, -7.0, "-7"},
      {"big", kI32Max, 3000000000, 3e9, "3000000000"},
      {"d", 2, 2, 2.9, "2.900000"},
      {"nd", -2, -2, -2.9, "-2.900000"},
      {"huge", kI32Max, kI64Max, 1e30, "1000000000000000019884624838656.000000"},
      {"nhuge", kI32Min, kI64Min, -1e30, "-1000000000000000019884624838656.000000"},
      {"t", 1, 1, 1.0, "true"},
      {"f", 0, 0, 0.0, "false"},
      {"s", 42, 42, 42.0, "42"},
      {"sd", -3, -3, -3.75, "-3.75"},
      {"se", 2, 2, 2.5, "25e-1"},
      {"sbig", kI32Max, kI64Max, 1e20, "99999999999999999999"},
      {"sinf", kI32Max, kI64Max, HUGE_VAL, "1e400"},
      {"sx", 0, 0, 0.0, "4x"},
      {"sp", 0, 0, 0.0, " 4"},
      {"sn", 0, 0, 0.0, "NaN"},
      {"n", 0, 0, 0.0, ""},
      {"missing", 0, 0, 0.0, ""},
      {"o", 0, 0, 0.0, R"({"k":1})"},
      {"a", 0, 0, 0.0, "[1]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonMemberInt(doc, c.key), c.as_int) << c.key;
    EXPECT_EQ(JsonMemberInt64(doc, c.key), c.as_int64) << c.key;
    EXPECT_DOUBLE_EQ(JsonMemberDouble(doc, c.key), c.as_double) << c.key;
    EXPECT_EQ(JsonMemberText(doc, c.key), c.as_text) << c.key;
  }
}

TEST(JsonRead, NonFiniteDoublesReadAsClampedIntegers) {
  struct Case {
    double value;
    int32_t as_int;
    int64_t as_int64;
  };
  // 2147483647.9 truncates to exactly kI32Max; 9223372036854775807.0 rounds to the double 2^63,
  // above int64, so it clamps to kI64Max.
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {std::numeric_limits<double>::infinity(), kI32Max, kI64Max},
      {-std::numeric_limits<double>::infinity(), kI32Min, kI64Min},
      {2147483647.9, kI32Max, 2147483647},
      {-2147483648.9, kI32Min, -2147483648LL},
      {9223372036854775807.0, kI32Max, kI64Max},
  };
  for (const Case& c : cases) {
    JsonValue v;
    // Appending to an empty holder gives a one-element array whose element 0 is the double.
    JsonArrayAppend(v, {c.value});
    EXPECT_EQ(JsonAsInt(JsonArrayElement(v, 0)), c.as_int) << c.value;
    EXPECT_EQ(JsonAsInt64(JsonArrayElement(v, 0)), c.as_int64) << c.value;
  }
}

TEST(JsonRead, EmptyAndErrorReadAsZeroAndEmptyText) {
  JsonValue failed;
  JsonParse(failed, "{");
  // Empty and error holders read the same way, both directly and as the container of a member.
  for (const JsonValue& v : {JsonValue(), failed}) {
    EXPECT_EQ(JsonAsInt(v), 0);
    EXPECT_EQ(JsonAsInt64(v), 0);
    EXPECT_EQ(JsonAsDouble(v), 0.0);
    EXPECT_EQ(JsonAsText(v), "");
    EXPECT_EQ(JsonMemberInt(v, "a"), 0);
  }
}

}  // namespace
}  // namespace protocol
