/*
 * Checks the JSON array helpers on JsonValue. Appending converts C++ values and turns a non-array
 * into an array, reading outside the array gives an empty value, and deleting shifts later
 * elements down. Elements and copies share nodes rather than being duplicated.
 */
#include <string>

#include "json_test_util.h"

namespace protocol {
namespace {

using testing::Parsed;

TEST(JsonArray, AppendMakesAnArrayAndConvertsEachValue) {
  JsonValue v = Parsed(R"({"was":"object"})");
  // The object is replaced by an array. int32_t and int64_t keep separate types, a default
  // JsonValue becomes null, and the double prints with six decimals.
  JsonArrayAppend(v, {true, int32_t{7}, int64_t{7}, 1.5, std::string_view("s"), JsonValue(),
                      Parsed(R"({"o":1})")});
  EXPECT_EQ(JsonToText(v), R"([true,7,7,1.500000,"s",null,{"o":1}])");
  const int types[] = {kJsonBool,   kJsonInt,   kJsonInt64, kJsonDouble,
                       kJsonString, kJsonEmpty, kJsonObject};
  ASSERT_EQ(JsonArrayLength(v), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(JsonGetType(JsonArrayElement(v, i)), types[i]) << i;
}

TEST(JsonArray, ElementOutsideTheArrayIsEmpty) {
  const JsonValue v = Parsed("[10,null]");
  EXPECT_EQ(JsonArrayLength(v), 2);
  // Negative and extreme indexes give kJsonEmpty, as does any index on a non-array.
  for (int index : {-1, 1, 2, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(JsonGetType(JsonArrayElement(v, index)), kJsonEmpty) << index;
  }
  EXPECT_EQ(JsonAsInt(JsonArrayElement(v, 0)), 10);
  EXPECT_EQ(JsonArrayLength(Parsed(R"({"a":1})")), 0);
  EXPECT_EQ(JsonGetType(JsonArrayElement(Parsed(R"({"a":1})"), 0)), kJsonEmpty);
}

TEST(JsonArray, DeleteShiftsDownOrChangesNothing) {
  struct Case {
    const char* start;
    int index;
    int result;
    const char* after;
  };
  // JsonArrayDelete returns 1 when it removes an element, and 0 with no change for an index out of
  // range or a non-array.
  const Case cases[] = {
      {"[10,20,30]", 1, 1, "[10,30]"},    {"[10,20,30]", 0, 1, "[20,30]"},
      {"[10,20,30]", 2, 1, "[10,20]"},    {"[10,20,30]", -1, 0, "[10,20,30]"},
      {"[10,20,30]", 3, 0, "[10,20,30]"}, {"[]", 0, 0, "[]"},
      {R"({"0":1})", 0, 0, R"({"0":1})"},
  };
  for (const Case& c : cases) {
    JsonValue v = Parsed(c.start);
    EXPECT_EQ(JsonArrayDelete(v, c.index), c.result) << c.start << " " << c.index;
    EXPECT_EQ(JsonToText(v), c.after) << c.start << " " << c.index;
  }
}

TEST(JsonArray, DeletedElementLivesOnInAnotherHolder) {
  JsonValue v = Parsed(R"([{"keep":1},2])");
  // held keeps its own reference, so removing the element from v leaves it readable.
  const JsonValue held = JsonArrayElement(v, 0);
  EXPECT_EQ(JsonArrayDelete(v, 0), 1);
  EXPECT_EQ(JsonToText(v), "[2]");
  EXPECT_EQ(JsonToText(held), R"({"keep":1})");
}

TEST(JsonArray, SelfAppendAppendsACopyOfTheArrayAsItWas) {
  JsonValue v = Parsed("[1,[2]]");
  // Both appended values are v as it stood before the call, not growing with it. They share
  // element nodes with v, so appending to inner shows in all three places.
  JsonArrayAppend(v, {v, v});
  EXPECT_EQ(JsonToText(v), "[1,[2],[1,[2]],[1,[2]]]");
  // The copies share the elements.
  JsonValue inner = JsonArrayElement(v, 1);
  JsonArrayAppend(inner, {int32_t{3}});
  EXPECT_EQ(JsonToText(v), "[1,[2,3],[1,[2,3]],[1,[2,3]]]");
}

}  // namespace
}  // namespace protocol
