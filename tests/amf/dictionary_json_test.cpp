#include "amf/dictionary_json.h"

#include <gtest/gtest.h>

#include "amf_test_util.h"

namespace amf::test {
namespace {

// Builds the tree on the dictionary object the value points to.
DictionaryTree TreeOf(const Variant& value) { return DictionaryTree(value.object()); }

TEST(DictionaryJsonTest, EmptyTreeInEveryStyle) {
  for (const int style : {0, 1, 2, 3}) {
    EXPECT_EQ(DictionaryTree().WriteDictionaryJson(style), "{ }") << style;
  }
}

TEST(DictionaryJsonTest, FourStylesOnChineseControlAndAstralText) {
  // Key 名; value 中, TAB, U+0001, 😀 (outside the basic plane), "/", a double quote.
  const DictionaryTree tree = TreeOf(Tree({{"名", Txt("中\t\x01😀/\"")}}));
  const struct {
    int style;
    std::string json;
  } cases[] = {
      {0, "{\"名\":\"中\t\x01😀/\"\"}"},
      {1, "{\"名\":\"中\\t\x01😀\\/\\\"\"}"},
      {2, "{\"名\":\"\\u4E2D\\u0009\\u0001\\uD83D\\uDE00\\u002F\\u0022\"}"},
      {3, "{\"\\u540D\":\"\\u4E2D\\u0009\\u0001\\uD83D\\uDE00\\u002F\\u0022\"}"},
      {7, "{\"名\":\"中\t\x01😀/\"\"}"},
      {-1, "{\"名\":\"中\t\x01😀/\"\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(tree.WriteDictionaryJson(c.style), c.json);
  }
  EXPECT_EQ(tree.WriteDictionaryJson(), cases[0].json);
}

TEST(DictionaryJsonTest, SlashInEachStyle) {
  const DictionaryTree tree = TreeOf(Tree({{"a", Txt("x/y")}}));
  EXPECT_EQ(tree.WriteDictionaryJson(0), R"({"a":"x/y"})");
  EXPECT_EQ(tree.WriteDictionaryJson(1), R"({"a":"x\/y"})");
  EXPECT_EQ(tree.WriteDictionaryJson(2), R"({"a":"\u0078\u002F\u0079"})");
  EXPECT_EQ(tree.WriteDictionaryJson(3), R"({"\u0061":"\u0078\u002F\u0079"})");
}

TEST(DictionaryJsonTest, EscapeJsonTextReplacesOnlyItsCharacters) {
  EXPECT_EQ(EscapeJsonText("\\\"/\r\n\t\b\f\x1F中"), "\\\\\\\"\\/\\r\\n\\t\\b\\f\x1F中");
}

// Numbers keep up to 13 significant digits and use an exponent for large values. Dates drop zero
// parts from the end, first seconds, then minutes, then the hour. Once the seconds are nonzero,
// every part is written.
TEST(DictionaryJsonTest, ValuesByKind) {
  const struct {
    const char* name;
    Variant value;
    const char* json;
  } cases[] = {
      {"empty", Variant(), "null"},
      {"null", Variant::Null(), "null"},
      {"error", Variant::Error(1), "null"},
      {"tenth", Num(0.1), "0.1"},
      {"large", Num(1e20), "1e+20"},
      {"integer", Num(5), "5"},
      {"thirteen_digits", Num(1.0 / 3), "0.3333333333333"},
      {"negative", Num(-2.5), "-2.5"},
      {"true", Variant::Bool(true), "true"},
      {"false", Variant::Bool(false), "false"},
      {"date_midnight", Variant::Date({2015, 2, 27, 0, 0, 0}), "\"2015年2月27日\""},
      {"date_minutes", Variant::Date({2015, 2, 27, 8, 30, 0}), "\"2015年2月27日8时30分\""},
      {"date_hour", Variant::Date({2015, 2, 27, 8, 0, 0}), "\"2015年2月27日8时\""},
      {"date_seconds", Variant::Date({2015, 2, 27, 0, 0, 5}), "\"2015年2月27日0时0分5秒\""},
      {"empty_array", Arr({}), "[ ]"},
      {"text_array", Variant::TextArray({"a", "b"}), "[\"a\",\"b\"]"},
      {"byte_string", Variant::Bytes(Bytes{1, 255}), "[1,255]"},
      {"nested", Arr({Tree({}), Arr({Variant()})}), "[{ },[null]]"},
      {"object_without_dictionary", Variant::Object(nullptr), "{ }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteJsonValue(c.value, 0), c.json);
  }
}

TEST(DictionaryJsonTest, NestedTreesTakeTheOuterStyle) {
  const DictionaryTree tree =
      TreeOf(Tree({{"a/b", Tree({{"c/d", Arr({Txt("e/f"), Tree({{"g/h", Txt("i")}})})}})}}));
  EXPECT_EQ(tree.WriteDictionaryJson(1), R"({"a\/b":{"c\/d":["e\/f",{"g\/h":"i"}]}})");
}

TEST(DictionaryJsonTest, TreeInsideItselfIsWrittenOnceThenNull) {
  DictionaryTree tree;
  tree.SetNumber("n", 1);
  // Stored trees share their dictionary, so this puts the tree inside itself twice. Only the
  // outermost copy is written, and each inner copy becomes null.
  tree.SetTree("self", tree);
  tree.SetValueArray("list", {tree.GetDictionaryVariant()});
  EXPECT_EQ(tree.WriteDictionaryJson(), R"({"n":1,"self":null,"list":[null]})");
  tree.RemoveAllKeys();  // breaks the cycle so the dictionary is freed
}

TEST(DictionaryJsonTest, Utf16EscapesTakeHighByteFirst) {
  const struct {
    Bytes utf16le;
    const char* json;
  } cases[] = {
      {{}, ""},
      {{0x41, 0x00}, "\\u0041"},
      {{0x2D, 0x4E, 0x41}, "\\u4E2D\\u0041"},  // an odd count gets a zero byte
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToJsonEscapes(c.utf16le), c.json);
}

// Each byte that cannot form a valid character gives one U+FFFD, which is why the cut case and the
// overlong case each give two.
TEST(DictionaryJsonTest, MalformedUtf8EscapesAsReplacementCharacter) {
  EXPECT_EQ(EscapeJsonUnicode(""), "");
  EXPECT_EQ(EscapeJsonUnicode("a\xFF"), "\\u0061\\uFFFD");
  EXPECT_EQ(EscapeJsonUnicode("\xE4\xB8"), "\\uFFFD\\uFFFD");  // a cut three-byte character
  EXPECT_EQ(EscapeJsonUnicode("\xC0\xAF"), "\\uFFFD\\uFFFD");  // an overlong "/"
}

}  // namespace
}  // namespace amf::test
