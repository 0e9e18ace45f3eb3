/*
 * Checks JsonParse on whole documents: which number type each literal gets, which texts fail into
 * the error state, how string escapes decode, that very deep nesting is refused, and that a
 * printed document parses back to the same text. Parsed expects success, so the failing cases call
 * JsonParse directly on a holder that already has content, to show that content is dropped.
 */
#include <string>
#include <variant>

#include "json_test_util.h"

namespace protocol {
namespace {

using testing::Parsed;

TEST(JsonParse, IntegersSplitByRangeAndNumbersKeepTheirKind) {
  struct Case {
    std::string_view text;
    int type;
    JsonPlain value;
  };
  // Only 0 to 2147483646 come back as kJsonInt here; 2147483647 and the negative rows -1 and
  // -2147483648 become kJsonInt64, while -0 stays int. A fraction or exponent makes a double even
  // for a whole value such as 1e2, and whitespace around the value is skipped.
  const Case cases[] = {
      {"0", kJsonInt, int32_t{0}},
      {"-0", kJsonInt, int32_t{0}},
      {"2147483646", kJsonInt, int32_t{2147483646}},
      {"2147483647", kJsonInt64, int64_t{2147483647}},
      {"-1", kJsonInt64, int64_t{-1}},
      {"-2147483648", kJsonInt64, int64_t{-2147483648LL}},
      {"9223372036854775807", kJsonInt64, int64_t{INT64_MAX}},
      // Beyond 64 bits json-c saturates; the limits are the nearest values there are.
      {"99999999999999999999", kJsonInt64, int64_t{INT64_MAX}},
      {"-99999999999999999999", kJsonInt64, int64_t{INT64_MIN}},
      {"2.5", kJsonDouble, 2.5},
      {"1e2", kJsonDouble, 100.0},
      {"-3E-1", kJsonDouble, -0.3},
      {"true", kJsonBool, true},
      {"false", kJsonBool, false},
      {"\"x\"", kJsonString, std::string("x")},
      {" \t\r\n7 \n", kJsonInt, int32_t{7}},
  };
  for (const Case& c : cases) {
    JsonValue v = Parsed(c.text);
    EXPECT_EQ(JsonGetType(v), c.type) << c.text;
    JsonPlain plain;
    EXPECT_TRUE(JsonGetValue(v, plain)) << c.text;
    EXPECT_EQ(plain, c.value) << c.text;
  }
}

TEST(JsonParse, NullLeavesTheVariableEmpty) {
  JsonValue v = Parsed("[1]");
  // null parses successfully but yields no node, so the holder becomes empty rather than holding a
  // null node, and it prints back as null.
  EXPECT_TRUE(JsonParse(v, "null"));
  EXPECT_EQ(JsonGetType(v), kJsonEmpty);
  EXPECT_EQ(v.node(), nullptr);
  EXPECT_EQ(JsonToText(v), "null");
}

TEST(JsonParse, TextThatIsNotJsonFailsIntoTheErrorState) {
  // Rejected: single quotes, trailing content or a second document, comments, NaN and Infinity,
  // trailing commas, wrong-case or cut literals, leading zeros and hex, unquoted keys,
  // unterminated input, empty or blank text, unknown escapes, and raw NUL bytes anywhere in the
  // text.
  const std::string_view cases[] = {
      "{'a':1}",
      "['x']",
      "{\"a\":'x'}",
      "[1] x",
      "{\"a\":1}{}",
      "1 2",
      "/*c*/1",
      "[1]//c",
      "NaN",
      "Infinity",
      "[-Infinity]",
      "[1,]",
      "{\"a\":1,}",
      "True",
      "nul",
      "01",
      "0x10",
      "{a:1}",
      "\"abc",
      "[",
      "",
      "  \n",
      "\"\\x41\"",
      // json-c would cut this key to "a" and merge it with a real "a".
      "{\"a\\u0000b\":1,\"a\":2}",
      std::string_view("1\0 2", 4),
      std::string_view("[1]\0", 4),
      std::string_view("\"a\0b\"", 5),
  };
  for (std::string_view text : cases) {
    JsonValue v = Parsed("{\"old\":1}");
    // Each failure clears the earlier {"old":1}: an error code is set, the node is dropped, the
    // type is kJsonError and the text is empty.
    EXPECT_FALSE(JsonParse(v, text)) << text;
    EXPECT_NE(v.error(), 0) << text;
    EXPECT_EQ(v.node(), nullptr) << text;
    EXPECT_EQ(JsonGetType(v), kJsonError) << text;
    EXPECT_EQ(JsonToText(v), "") << text;
    JsonPlain plain = std::string("untouched");
    // Reading an error holder still succeeds and gives int32 zero, as for an empty one.
    EXPECT_TRUE(JsonGetValue(v, plain));
    EXPECT_EQ(plain, JsonPlain(int32_t{0})) << text;
  }
}

TEST(JsonParse, QuotesAndEscapesInsideStringsAreFine) {
  struct Case {
    std::string_view text;
    std::string value;
  };
  const Case cases[] = {
      {R"("it's")", "it's"},
      {R"("a\"b")", "a\"b"},
      {R"("\\u0000")", "\\u0000"},
      {R"("a\u0000b")", std::string("a\0b", 3)},
      {R"("\u4e2d")", "\xe4\xb8\xad"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {R"("\/\b\f\n\r\t")", "/\b\f\n\r\t"},
      {"\"\xe4\xb8\xad\"", "\xe4\xb8\xad"},
  };
  for (const Case& c : cases) {
    JsonPlain plain;
    JsonGetValue(Parsed(c.text), plain);
    EXPECT_EQ(plain, JsonPlain(c.value)) << c.text;
  }
}

TEST(JsonParse, DeepNestingFailsWithoutCrashing) {
  // Twenty levels is within the limit.
  const std::string shallow = std::string(20, '[') + std::string(20, ']');
  EXPECT_EQ(JsonGetType(Parsed(shallow)), kJsonArray);

  // A hundred thousand levels must fail cleanly, so the depth is bounded before the stack runs
  // out; the exact limit is not pinned.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  JsonValue v;
  EXPECT_FALSE(JsonParse(v, deep));
  EXPECT_EQ(JsonGetType(v), kJsonError);
}

TEST(JsonParse, PrintedDocumentParsesBackToTheSameText) {
  const std::string_view source =
      "{ \"name\" : \"\xe5\xbc\xa0\\u4e09\", \"list\": [1, -2, 3000000000, 2.5, true, false, "
      "null, {\"x\": \"a\\\"b\"}], \"empty\": {}, \"arr\": [], \"url\": \"http://h/p\", "
      "\"zz\": 0, \"aa\": -0.125}";
  const std::string printed = JsonToText(Parsed(source));
  EXPECT_EQ(printed,
            "{\"name\":\"\xe5\xbc\xa0\xe4\xb8\x89\",\"list\":[1,-2,3000000000,2.500000,true,false,"
            "null,{\"x\":\"a\\\"b\"}],\"empty\":{},\"arr\":[],\"url\":\"http:\\/\\/h\\/p\","
            "\"zz\":0,\"aa\":-0.125000}");
  // Parsing the printed form and printing again changes nothing.
  EXPECT_EQ(JsonToText(Parsed(printed)), printed);

  const JsonValue again = Parsed(printed);
  const JsonValue list = JsonGetMember(again, "list");
  // 3000000000 is beyond int32 and -2 is negative, so both are int64; the null element reads back
  // as empty.
  const int types[] = {kJsonInt,  kJsonInt64, kJsonInt64, kJsonDouble,
                       kJsonBool, kJsonBool,  kJsonEmpty, kJsonObject};
  ASSERT_EQ(JsonArrayLength(list), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(JsonGetType(JsonArrayElement(list, i)), types[i]) << i;
}

}  // namespace
}  // namespace protocol
