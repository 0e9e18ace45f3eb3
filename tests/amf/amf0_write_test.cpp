/*
 * Checks that writing a Variant with object encoding 0 gives exact byte sequences. One table pairs
 * each kind of value with its expected bytes, whether the value is plain or wrapped as an
 * annotated dictionary. A second test finds where text moves from the short string form to the
 * long one. Annotated builds the wrapped values, and Written runs the writer on a new big-endian
 * stream for every call.
 */
#include <gtest/gtest.h>

#include <string>

#include "amf_test_util.h"
#include "golden_vectors.h"

namespace amf::test {
namespace {

// Starts from NewAnnotated with the given type number and name, applies the meta pairs in the
// order listed, stores content under kContentKey last, and returns the whole dictionary as one
// Variant.
Variant Annotated(int type, std::string_view type_name,
                  std::initializer_list<std::pair<std::string_view, Variant>> meta,
                  Variant content) {
  DictionaryTree tree = NewAnnotated(type, type_name);
  for (const auto& [key, value] : meta) tree.SetValue(key, value);
  tree.SetValue(kContentKey, std::move(content));
  return tree.GetDictionaryVariant();
}

struct WriteCase {
  const char* name;
  Variant value;
  Bytes bytes;
};

TEST(Amf0WriteTest, ValuesGoOutAsTheFormatLaysThemOut) {
  const Variant t = Variant::Bool(true);
  const WriteCase cases[] = {
      {"number", Num(1), Cat({{0x00}, kDoubleOne})},
      {"boolean_false", Variant::Bool(false), {0x01, 0x00}},
      {"empty", Variant(), {0x05}},
      {"null", Variant::Null(), {0x05}},
      {"error", Variant::Error(), {0x05}},
      {"utf8_text", Txt("中名"), {0x02, 0x00, 0x06, 0xE4, 0xB8, 0xAD, 0xE5, 0x90, 0x8D}},
      {"date_with_zone_zero", Variant::Date(kDate), Cat({{0x0B}, kDateMs, {0x00, 0x00}})},
      {"plain_tree", Tree({{"x", t}}), {0x03, 0x00, 0x01, 0x78, 0x01, 0x01, 0x00, 0x00, 0x09}},
      {"array", Arr({Num(1), Txt("a")}),
       Cat({{0x0A, 0, 0, 0, 2, 0x00}, kDoubleOne, {0x02, 0x00, 0x01, 0x61}})},
      {"byte_string_is_a_strict_array", Variant::Bytes(Bytes{7}),
       Cat({{0x0A, 0, 0, 0, 1, 0x00, 0x40, 0x1C, 0, 0, 0, 0, 0, 0}})},
      // Writing nothing would leave the key without a value and shift what follows.
      {"error_array_is_a_strict_array_of_nulls",
       Variant::ErrorArray({1, 2}),
       {0x0A, 0, 0, 0, 2, 0x05, 0x05}},
      {"annotated_typed_object",
       Annotated(10, "AMF0自定义类", {{kClassNameKey, Txt("C")}}, Tree({{"x", Num(1)}})),
       Cat({{0x10, 0x00, 0x01, 0x43, 0x00, 0x01, 0x78, 0x00}, kDoubleOne, {0x00, 0x00, 0x09}})},
      {"annotated_byte_array_switches_to_amf3",
       Annotated(12, "字节集", {}, Variant::Bytes(Bytes{1, 2, 3})),
       {0x11, 0x0C, 0x07, 0x01, 0x02, 0x03}},
      {"annotated_object_with_class_switches_to_amf3",
       Annotated(10, "对象", {{kClassNameKey, Txt("C")}, {kDynamicKey, t}}, Tree({{"x", Num(1)}})),
       {0x11, 0x0A, 0x0B, 0x03, 0x43, 0x03, 0x78, 0x04, 0x01, 0x01}},
      {"annotated_object_without_class_is_plain",
       Annotated(10, "对象", {{kDynamicKey, t}}, Tree({{"x", t}})),
       {0x03, 0x00, 0x01, 0x78, 0x01, 0x01, 0x00, 0x00, 0x09}},
      {"annotated_associative_array_switches_to_amf3",
       Annotated(9, "数组", {{kAssociativeKey, t}}, Tree({{"a", Num(1)}})),
       {0x11, 0x09, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01}},
      {"annotated_xml_document", Annotated(7, "XML文档", {}, Txt("<a/>")),
       Cat({{0x0F, 0, 0, 0, 4}, Ascii("<a/>")})},
      {"annotated_unknown_type_is_its_content",
       Annotated(42, "?", {}, Tree({{"x", t}})),
       {0x03, 0x00, 0x01, 0x78, 0x01, 0x01, 0x00, 0x00, 0x09}},
  };
  // Written makes a new stream for every row, so each expected sequence is the whole output of
  // that one value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.value, 0), c.bytes);
  }
}

TEST(Amf0WriteTest, LongTextsSwitchToTheLongStringType) {
  // head holds the bytes expected before the text: the type marker and its length field.
  const struct {
    const char* name;
    std::string text;
    Bytes head;
  } cases[] = {
      {"30000_ascii", std::string(30000, 'a'), {0x02, 0x75, 0x30}},
      {"65534_bytes", std::string(65534, 'a'), {0x02, 0xFF, 0xFE}},
      {"65535_bytes", std::string(65535, 'a'), {0x0C, 0x00, 0x00, 0xFF, 0xFF}},
      // 23,334 three-byte characters: 70,002 UTF-8 bytes but only 23,334 characters.
      {"70002_utf8_bytes",
       [] {
         std::string s;
         for (int i = 0; i < 23334; ++i) s += "中";
         return s;
       }(),
       {0x0C, 0x00, 0x01, 0x11, 0x72}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Written(Txt(c.text), 0);
    // size() counts UTF-8 bytes, so the 70,002-byte case passes only if the length field counts
    // bytes and not characters. A failed ASSERT ends the whole test, which keeps the slices below
    // from running past the end of a short result.
    ASSERT_EQ(bytes.size(), c.head.size() + c.text.size());
    // Worked lengths: 30000 is 0x7530, giving 0x75 0x30 after the marker. At 65535 the head grows
    // to a four-byte length, and 70002 is 0x00011172.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.head.size())),
              c.head);
    // Ascii copies each char as one unchanged byte, so it also gives the raw UTF-8 bytes of the
    // Chinese text.
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(c.head.size()), bytes.end()),
              Ascii(c.text));
  }
}

}  // namespace
}  // namespace amf::test
