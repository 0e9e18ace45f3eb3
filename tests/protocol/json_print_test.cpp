/*
 * Checks the text JsonToText gives for each value kind by printing it as the lone element of an
 * array, or as the only member of an object, and comparing strings. PrintedAlone cuts off the
 * array brackets so a case can state just the value's form. The date and bytes cases also print
 * through json-c's own json_object_to_json_string_ext, to show the library printer gives the same
 * form for those nodes.
 */
#include <json-c/json.h>

#include <cmath>
#include <limits>
#include <string>

#include "json_test_util.h"

namespace protocol {
namespace {

using testing::Parsed;

// The printed form of one value, as the single element of an array.
std::string PrintedAlone(const JsonArg& value) {
  JsonValue v;
  // Appending to an empty holder makes it an array, so v prints as the value between brackets.
  JsonArrayAppend(v, {value});
  const std::string text = JsonToText(v);
  // Both brackets must be there before they are cut off.
  EXPECT_GE(text.size(), 2u);
  return text.substr(1, text.size() - 2);
}

TEST(JsonPrint, StringsEscapeQuotesSlashesAndControlBytes) {
  struct Case {
    std::string raw;
    std::string printed;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"x/y", R"("x\/y")"},
      {"it's", R"("it\'s")"},
      {"\b\n\r\t", R"("\b\n\r\t")"},
      {"\f", R"("\u000c")"},
      {"\x01\x1f", R"("\u0001\u001f")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"\x7f", "\"\x7f\""},
      {"\xe4\xb8\xad", "\"\xe4\xb8\xad\""},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintedAlone(std::string_view(c.raw)), c.printed) << c.printed;
    if (c.raw.find('\0') != std::string::npos) continue;  // json-c keys end at a NUL
    // Keys are escaped the same way.
    JsonValue object;
    // Setting the raw text as a key must succeed, and it then prints with the same escapes.
    ASSERT_EQ(JsonSetMember(object, c.raw, 1), 1);
    EXPECT_EQ(JsonToText(object), "{" + c.printed + ":1}");
  }
}

TEST(JsonPrint, NumbersAndBooleansHaveFixedForms) {
  struct Case {
    JsonArg value;
    std::string printed;
  };
  // Doubles print in fixed notation with six decimals, so 0.0000004 rounds to 0.000000 and 1e20
  // prints every integer digit. An error holder prints as null inside an array, though alone it
  // prints nothing.
  const Case cases[] = {
      {int32_t{-5}, "-5"},
      {int32_t{INT32_MAX}, "2147483647"},
      {int64_t{5}, "5"},
      {int64_t{INT64_MIN}, "-9223372036854775808"},
      {2.5, "2.500000"},
      {-0.1, "-0.100000"},
      {0.0000004, "0.000000"},
      {1e20, "100000000000000000000.000000"},
      // Non-finite doubles have no JSON form.
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {true, "true"},
      {false, "false"},
      {JsonValue(), "null"},
      {JsonValue::Error(4), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintedAlone(c.value), c.printed) << c.printed;
}

TEST(JsonPrint, EmptyPrintsNullAndErrorPrintsNothing) {
  // At the top level an empty holder prints null and a failed parse prints empty text.
  EXPECT_EQ(JsonToText(JsonValue()), "null");
  JsonValue failed;
  JsonParse(failed, "{");
  EXPECT_EQ(JsonToText(failed), "");
}

TEST(JsonPrint, CompactObjectsAndArraysInDocumentOrder) {
  EXPECT_EQ(JsonToText(Parsed(R"({"a":[1,2.5,"x/y"]})")), R"({"a":[1,2.500000,"x\/y"]})");
  EXPECT_EQ(JsonToText(Parsed(R"( { "z" : 1 , "b" : [ ] , "a" : { } , "n" : null } )")),
            R"({"z":1,"b":[],"a":{},"n":null})");
}

TEST(JsonPrint, DatesAndBytesHaveTheirOwnTypesAndForms) {
  struct Case {
    JsonArg value;
    int type;
    std::string printed;
  };
  const platform::DateTime date{1994, 11, 6, 8, 49, 37};
  const Case cases[] = {
      {date, kJsonDate, "#Sun, 06 Nov 1994 08:49:37 GMT#"},
      {JsonBytes{}, kJsonBytes, "<>"},
      {JsonBytes{'f'}, kJsonBytes, "<Zg==>"},
      {JsonBytes{'f', 'o'}, kJsonBytes, "<Zm8=>"},
      {JsonBytes{'f', 'o', 'o'}, kJsonBytes, "<Zm9v>"},
      {JsonBytes{'f', 'o', 'o', 'b', 'a', 'r'}, kJsonBytes, "<Zm9vYmFy>"},
      {JsonBytes{0xff, 0x00, 0xfe}, kJsonBytes, "</wD+>"},
  };
  for (const Case& c : cases) {
    JsonValue object;
    JsonSetMember(object, "v", c.value);
    const JsonValue member = JsonGetMember(object, "v");
    EXPECT_EQ(JsonGetType(member), c.type) << c.printed;
    EXPECT_EQ(JsonToText(object), "{\"v\":" + c.printed + "}");

    JsonPlain plain;
    ASSERT_TRUE(JsonGetValue(member, plain));
    if (c.type == kJsonDate) {
      EXPECT_EQ(plain, JsonPlain(date));
    } else {
      EXPECT_EQ(plain, JsonPlain(std::get<JsonBytes>(c.value)));
    }
    // json-c's own printer reaches a tagged node through its serializer: same form.
    const std::string by_json_c = json_object_to_json_string_ext(object.node(), 0);
    EXPECT_NE(by_json_c.find(c.printed), std::string::npos) << by_json_c;
  }
}

}  // namespace
}  // namespace protocol
