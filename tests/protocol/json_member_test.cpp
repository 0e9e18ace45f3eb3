/*
 * Checks how member access on JsonValue behaves: JsonSetMember turns any holder into an object and
 * appends or moves keys to the end, the getters give an empty value for anything absent, and
 * holders share nodes so a change through one is seen through all. Each test parses a start
 * document with Parsed, changes it through the Json* free functions, then compares JsonToText,
 * JsonMemberNames or node pointers. The cases also pin the refusal rules: a key holding a NUL, or
 * a member that would close a cycle, leaves the object unchanged and the call returns 0.
 */
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "json_test_util.h"

namespace protocol {
namespace {

using testing::Parsed;
using Names = std::vector<std::string>;

TEST(JsonMember, SettingAnExistingKeyMovesItToTheEnd) {
  JsonValue v = Parsed(R"({"a":1,"b":2,"c":3})");
  // Re-setting "a" returns 1 and takes it out of its old place, so the names become b, c, a
  // instead of keeping a first.
  EXPECT_EQ(JsonSetMember(v, "a", std::string_view("new")), 1);
  EXPECT_EQ(JsonMemberNames(v), (Names{"b", "c", "a"}));
  EXPECT_EQ(JsonToText(v), R"({"b":2,"c":3,"a":"new"})");
}

TEST(JsonMember, SetMakesAnObjectOfAnythingElse) {
  // nullptr leaves the holder never parsed, and "{" fails into the error state, so the starts
  // cover empty, error, array, string and integer; each ends as a one-member object with its old
  // content dropped.
  const char* const starts[] = {nullptr, "{", "[1,2]", "\"s\"", "7"};
  for (const char* start : starts) {
    JsonValue v;
    if (start != nullptr) JsonParse(v, start);
    EXPECT_EQ(JsonSetMember(v, "k", true), 1);
    EXPECT_EQ(JsonGetType(v), kJsonObject);
    EXPECT_EQ(JsonToText(v), R"({"k":true})") << (start ? start : "empty");
  }
}

TEST(JsonMember, MemberTypesFollowTheArgumentKind) {
  struct Case {
    JsonArg value;
    int type;
  };
  // The integer rows differ from parsing, where -1 and 2147483647 come back as kJsonInt64; set
  // from an int32_t argument they stay kJsonInt.
  const Case cases[] = {
      {true, kJsonBool},
      {int32_t{-3}, kJsonInt},  // an integer argument is an integer whatever its sign
      {int32_t{INT32_MAX}, kJsonInt},
      {int64_t{3}, kJsonInt64},
      {1.0, kJsonDouble},
      {std::string_view("t"), kJsonString},
      {JsonBytes{1}, kJsonBytes},
      {platform::DateTime{}, kJsonDate},
      {Parsed("[]"), kJsonArray},
  };
  for (const Case& c : cases) {
    JsonValue v;
    JsonSetMember(v, "m", c.value);
    const JsonValue m = JsonGetMember(v, "m");
    EXPECT_EQ(JsonGetType(m), c.type);
    JsonPlain plain;
    // Arrays have no plain value, so the round-trip check is skipped for them.
    if (c.type != kJsonArray) {
      ASSERT_TRUE(JsonGetValue(m, plain));
      // The plain value is the argument itself.
      std::visit(
          [&](const auto& arg) {
            using T = std::decay_t<decltype(arg)>;
            // A string_view argument is compared as std::string because the plain value holds its
            // own text; the JsonValue alternative is only used by the array row, which never
            // reaches here.
            if constexpr (std::is_same_v<T, std::string_view>) {
              EXPECT_EQ(plain, JsonPlain(std::string(arg)));
            } else if constexpr (!std::is_same_v<T, JsonValue>) {
              EXPECT_EQ(plain, JsonPlain(arg));
            }
          },
          c.value);
    }
  }
}

TEST(JsonMember, NullMembersReadAsEmpty) {
  JsonValue v = Parsed(R"({"a":null,"b":0})");
  // A null member counts as absent for JsonHasMember, though its key is still listed and printed.
  EXPECT_EQ(JsonHasMember(v, "a"), 0);
  EXPECT_EQ(JsonHasMember(v, "b"), 1);
  const JsonValue a = JsonGetMember(v, "a");
  EXPECT_EQ(JsonGetType(a), kJsonEmpty);
  JsonPlain plain = std::string("x");
  // Reading an empty value succeeds and overwrites the earlier "x" with int32 zero rather than
  // leaving it.
  EXPECT_TRUE(JsonGetValue(a, plain));
  EXPECT_EQ(plain, JsonPlain(int32_t{0}));
  EXPECT_EQ(JsonMemberNames(v), (Names{"a", "b"}));
  EXPECT_EQ(JsonToText(v), R"({"a":null,"b":0})");
}

TEST(JsonMember, EmptyOrErrorArgumentSetsNull) {
  JsonValue failed;
  // "x" is not JSON, so failed is in the error state; as an argument it stores null exactly as an
  // empty holder does.
  JsonParse(failed, "x");
  JsonValue v = Parsed(R"({"a":1})");
  EXPECT_EQ(JsonSetMember(v, "a", JsonValue()), 1);
  EXPECT_EQ(JsonSetMember(v, "b", failed), 1);
  EXPECT_EQ(JsonToText(v), R"({"a":null,"b":null})");
  // After being set to null, "a" no longer counts as present.
  EXPECT_EQ(JsonHasMember(v, "a"), 0);
}

TEST(JsonMember, GettersGiveEmptyForWhatIsNotThere) {
  JsonValue failed;
  JsonParse(failed, "{]");
  // Empty, error, array, string, and an object lacking "a"; only the last is an object, so only it
  // reports one member name.
  const JsonValue holders[] = {JsonValue(), failed, Parsed("[1]"), Parsed("\"a\""),
                               Parsed(R"({"b":1})")};
  for (const JsonValue& v : holders) {
    EXPECT_EQ(JsonGetType(JsonGetMember(v, "a")), kJsonEmpty);
    EXPECT_EQ(JsonHasMember(v, "a"), 0);
    EXPECT_EQ(JsonMemberNames(v).size(), JsonGetType(v) == kJsonObject ? 1u : 0u);
  }
}

TEST(JsonMember, EmptyKeyIsAnOrdinaryKeyAndNulKeysAreRefused) {
  JsonValue v = Parsed(R"({"":1})");
  EXPECT_EQ(JsonHasMember(v, ""), 1);
  EXPECT_EQ(JsonSetMember(v, "", int32_t{2}), 1);
  EXPECT_EQ(JsonToText(v), R"({"":2})");

  // json-c would store "a" and so overwrite another member.
  EXPECT_EQ(JsonSetMember(v, std::string_view("a\0b", 3), 3), 0);
  // The refused set left the object exactly as it was.
  EXPECT_EQ(JsonToText(v), R"({"":2})");
  // A lone NUL key is refused for lookup too and reads as absent.
  EXPECT_EQ(JsonHasMember(v, std::string_view("\0", 1)), 0);

  // An escaped backslash before "u0000" is no NUL.
  EXPECT_EQ(JsonHasMember(Parsed(R"({"\\u0000":1})"), "\\u0000"), 1);
}

TEST(JsonMember, ChangesThroughOneHolderAreSeenByAll) {
  JsonValue doc = Parsed(R"({"x":{"y":1}})");
  // x shares its node with the member inside doc, so setting "z" through x shows up in doc.
  JsonValue x = JsonGetMember(doc, "x");
  JsonSetMember(x, "z", 2);
  JsonValue copy;
  // JsonAssign shares rather than copies, so "w" set through copy appears in doc and both hold the
  // same node pointer.
  JsonAssign(copy, doc);
  JsonSetMember(copy, "w", false);
  EXPECT_EQ(JsonToText(doc), R"({"x":{"y":1,"z":2},"w":false})");
  EXPECT_EQ(copy.node(), doc.node());
}

TEST(JsonMember, SelfMemberStoresACopyOfTheContainer) {
  JsonValue v = Parsed(R"({"a":{"n":1}})");
  // The value is taken before "self" is added, so the stored object holds only "a" and does not
  // contain itself.
  EXPECT_EQ(JsonSetMember(v, "self", v), 1);
  EXPECT_EQ(JsonToText(v), R"({"a":{"n":1},"self":{"a":{"n":1}}})");
  // The copy's members are the original's members.
  JsonValue a = JsonGetMember(v, "a");
  // Adding "m" through a shows up under self.a as well, since both hold the one node.
  JsonSetMember(a, "m", 2);
  EXPECT_EQ(JsonToText(JsonGetMember(v, "self")), R"({"a":{"n":1,"m":2}})");

  // Replacing a key by the variable itself copies the object as it was.
  JsonValue w = Parsed(R"({"k":1})");
  // The copy is made before "k" is replaced, so it still holds the old 1.
  JsonSetMember(w, "k", w);
  EXPECT_EQ(JsonToText(w), R"({"k":{"k":1}})");
}

TEST(JsonMember, ACycleThroughADescendantIsRefused) {
  JsonValue outer;
  JsonValue inner = Parsed("{}");
  JsonValue leaf = Parsed("[]");
  JsonSetMember(inner, "leaf", leaf);
  // outer starts empty and becomes an object here, giving the chain outer, inner, leaf.
  JsonSetMember(outer, "inner", inner);

  // inner lies under outer, so storing outer in inner would close a loop; the set returns 0 and
  // outer prints as before.
  EXPECT_EQ(JsonSetMember(inner, "back", outer), 0);
  EXPECT_EQ(JsonToText(outer), R"({"inner":{"leaf":[]}})");

  // Appending outer to leaf would also loop, and the whole append is refused: not even the leading
  // 1 is added, so the length stays 0.
  JsonArrayAppend(leaf, {int32_t{1}, outer});
  EXPECT_EQ(JsonArrayLength(leaf), 0);

  // Sharing one node twice is no cycle.
  EXPECT_EQ(JsonSetMember(outer, "again", leaf), 1);
  // leaf now sits in outer twice, under inner and under again.
  EXPECT_EQ(JsonToText(outer), R"({"inner":{"leaf":[]},"again":[]})");
}

TEST(JsonMember, AssignSharesAndIgnoresAnErrorSource) {
  JsonValue target = Parsed(R"({"t":1})");
  JsonValue failed;
  JsonParse(failed, "]");
  // Assigning from an error-state source is ignored, so target keeps its object.
  JsonAssign(target, failed);
  EXPECT_EQ(JsonToText(target), R"({"t":1})");

  const JsonValue source = Parsed("[2]");
  JsonAssign(target, source);
  EXPECT_EQ(target.node(), source.node());
  // An empty source does empty the target, unlike an error source.
  JsonAssign(target, JsonValue());
  EXPECT_EQ(JsonGetType(target), kJsonEmpty);
}

TEST(JsonMember, ObjectsAndArraysHaveNoPlainValue) {
  // Unlike an empty value, which writes zero, objects and arrays fail JsonGetValue and leave the
  // output as it was.
  for (const char* text : {R"({"a":1})", "[1]"}) {
    JsonPlain plain = std::string("untouched");
    EXPECT_FALSE(JsonGetValue(Parsed(text), plain));
    EXPECT_EQ(plain, JsonPlain(std::string("untouched")));
  }
}

}  // namespace
}  // namespace protocol
