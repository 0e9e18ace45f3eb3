/*
 * Checks the writer with object encoding 3. A table maps values to exact bytes, covering where
 * integer encodings grow, the switch to doubles, references back to strings and traits already
 * written within one value, and each annotated type number. Further tests check three things:
 * doubles follow the stream's byte order, Amf3Codec::WriteU29 refuses values wider than 29 bits
 * and records the failure, and FindOrAddString numbers texts in the order they were first added.
 */
#include <gtest/gtest.h>

#include "amf/amf3_codec.h"
#include "amf_test_util.h"
#include "golden_vectors.h"

namespace amf::test {
namespace {

// Same builder as in the AMF0 tests: meta pairs go in the listed order, then the content goes
// under kContentKey.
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

TEST(Amf3WriteTest, ValuesGoOutAsTheFormatLaysThemOut) {
  const Variant t = Variant::Bool(true);
  const Variant f = Variant::Bool(false);
  // The integer rows sit on each side of every point where the encoding gains a byte, up to
  // 268435455. 268435456, -1 and 0.5 all take the nine-byte double form. 2.00000001 is expected in
  // the same two-byte integer form as a small integer, because it lies within the writer's slack
  // of 2.
  const WriteCase cases[] = {
      {"integer", Num(5), {0x04, 0x05}},
      {"one_byte_max", Num(127), {0x04, 0x7F}},
      {"two_byte_min", Num(128), {0x04, 0x81, 0x00}},
      {"two_byte_max", Num(16383), {0x04, 0xFF, 0x7F}},
      {"three_byte_min", Num(16384), {0x04, 0x81, 0x80, 0x00}},
      {"three_byte_max", Num(2097151), {0x04, 0xFF, 0xFF, 0x7F}},
      {"four_byte_min", Num(2097152), {0x04, 0x80, 0xC0, 0x80, 0x00}},
      {"largest_integer", Num(268435455), {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
      {"past_largest_integer", Num(268435456), {0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0}},
      {"negative_integer", Num(-1), {0x05, 0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"fraction", Num(0.5), {0x05, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}},
      {"within_slack_of_an_integer", Num(2.00000001), {0x04, 0x02}},
      {"true", t, {0x03}},
      {"false", f, {0x02}},
      {"empty", Variant(), {0x01}},
      {"null", Variant::Null(), {0x01}},
      {"error", Variant::Error(5), {0x01}},
      {"utf8_text", Txt("中名"), {0x06, 0x0D, 0xE4, 0xB8, 0xAD, 0xE5, 0x90, 0x8D}},
      {"empty_text", Txt(""), {0x06, 0x01}},
      {"date", Variant::Date(kDate), Cat({{0x08, 0x01}, kDateMs})},
      {"empty_tree", Tree({}), {0x0A, 0x0B, 0x01, 0x01}},
      {"second_plain_tree_refers_to_first_traits_and_string",
       Arr({Tree({{"a", Num(1)}}), Tree({{"a", Num(2)}})}),
       {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01, 0x0A, 0x01, 0x00, 0x04,
        0x02, 0x01}},
      {"text_twice_goes_inline_once",
       Arr({Txt("ab"), Txt("ab")}),
       {0x09, 0x05, 0x01, 0x06, 0x05, 0x61, 0x62, 0x06, 0x00}},
      {"byte_string_is_a_dense_array",
       Variant::Bytes(Bytes{1, 2, 3}),
       {0x09, 0x07, 0x01, 0x04, 0x01, 0x04, 0x02, 0x04, 0x03}},
      {"typed_arrays_are_dense_arrays",
       Variant::TextArray({"a"}),
       {0x09, 0x03, 0x01, 0x06, 0x03, 0x61}},
      {"annotated_object_named_object_has_no_class",
       Annotated(10, "对象", {{kClassNameKey, Txt("Object")}, {kDynamicKey, t}},
                 Tree({{"a", Num(1)}})),
       {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01}},
      {"annotated_dynamic_object_with_class",
       Annotated(10, "对象", {{kClassNameKey, Txt("C")}, {kDynamicKey, t}}, Tree({{"x", Num(1)}})),
       {0x0A, 0x0B, 0x03, 0x43, 0x03, 0x78, 0x04, 0x01, 0x01}},
      // The sealed flag of an annotated object carries over to the plain tree after it.
      {"sealed_flag_carries_to_later_plain_trees",
       Arr({Annotated(10, "对象", {{kClassNameKey, Txt("C")}, {kDynamicKey, f}},
                      Tree({{"x", Num(1)}})),
            Tree({{"y", Num(2)}, {"z", Num(3)}})}),
       {0x09, 0x05, 0x01, 0x0A, 0x13, 0x03, 0x43, 0x03, 0x78, 0x04, 0x01,
        0x0A, 0x23, 0x01, 0x03, 0x79, 0x03, 0x7A, 0x04, 0x02, 0x04, 0x03}},
      {"annotated_byte_array",
       Annotated(12, "字节集", {}, Variant::Bytes(Bytes{1, 2, 255})),
       {0x0C, 0x07, 0x01, 0x02, 0xFF}},
      {"annotated_xml", Annotated(11, "XML", {}, Txt("<a/>")), Cat({{0x0B, 0x09}, Ascii("<a/>")})},
      {"annotated_xml_document", Annotated(7, "XML文档", {}, Txt("<a/>")),
       Cat({{0x07, 0x09}, Ascii("<a/>")})},
      {"annotated_associative_array",
       Annotated(9, "数组", {{kAssociativeKey, t}}, Tree({{"a", Num(1)}})),
       {0x09, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01}},
      {"annotated_int_vector",
       Annotated(13, "矢量整数", {{kFixedVectorKey, f}}, Arr({Num(1), Num(-1)})),
       {0x0D, 0x05, 0x00, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"annotated_uint_vector",
       Annotated(14, "矢量无符号整数", {{kFixedVectorKey, t}}, Arr({Num(4294967295.0)})),
       {0x0E, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"annotated_double_vector", Annotated(15, "矢量双精度数", {}, Arr({Num(1)})),
       Cat({{0x0F, 0x03, 0x00}, kDoubleOne})},
      {"annotated_object_vector",
       Annotated(16, "矢量对象", {{kFixedVectorKey, t}, {kVectorTypeNameKey, Txt("Foo")}},
                 Arr({Num(1)})),
       Cat({{0x10, 0x03, 0x01, 0x07}, Ascii("Foo"), {0x04, 0x01}})},
      {"dictionary_weak_keys_as_numbers",
       Annotated(17, "字典类型", {{kWeakKeysKey, t}}, Tree({{"12", Txt("v")}, {"x", t}})),
       {0x11, 0x05, 0x01, 0x04, 0x0C, 0x06, 0x03, 0x76, 0x04, 0x00, 0x03}},
      {"dictionary_keys_as_strings",
       Annotated(17, "字典类型", {{kWeakKeysKey, f}}, Tree({{"12", t}})),
       {0x11, 0x03, 0x00, 0x06, 0x05, 0x31, 0x32, 0x03}},
      {"unknown_annotated_type_is_an_empty_object",
       Annotated(99, "?", {}, Tree({{"a", t}})),
       {0x0A, 0x0B, 0x01, 0x01}},
  };
  // Each call writes to its own stream, so the reference rows expect their first text at index 0
  // of their own row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.value, 3), c.bytes);
  }
}

TEST(Amf3WriteTest, DoublesFollowTheStreamByteOrder) {
  // Compared with the big-endian fraction row, only the eight bytes of the double are reversed;
  // the one-byte marker stays first.
  EXPECT_EQ(Written(Num(0.5), 3, protocol::ByteStream::kLittleEndian),
            (Bytes{0x05, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
}

TEST(Amf3WriteTest, LengthsBeyondTheU29RangeAreRefusedNotWrapped) {
  Amf3Codec codec;
  protocol::ByteStream stream;
  // 2^29, which is 536870912, is the first value that no longer fits in 29 bits. The call must
  // neither throw nor write a byte, and it must set write_failed.
  EXPECT_NO_THROW(codec.WriteU29(stream, int64_t{1} << 29));
  EXPECT_EQ(stream.length(), 0);
  EXPECT_TRUE(codec.write_failed());
  // A write after the failure still goes out: 2^29 - 1, the largest value, fills four bytes of
  // 0xFF.
  codec.WriteU29(stream, (int64_t{1} << 29) - 1);
  EXPECT_EQ(stream.getData(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

// FindOrAddString returns -1 for a new text and adds it. A known text returns the index of its
// first addition, counted from 0 in the order added. Matching is case-sensitive, so "A" is new
// even though "a" is known.
TEST(Amf3WriteTest, FindOrAddStringGivesPositionsOfKnownTexts) {
  Amf3Codec codec;
  EXPECT_EQ(codec.FindOrAddString("a"), -1);
  EXPECT_EQ(codec.FindOrAddString("b"), -1);
  EXPECT_EQ(codec.FindOrAddString("b"), 1);
  EXPECT_EQ(codec.FindOrAddString("A"), -1);
  EXPECT_EQ(codec.FindOrAddString("a"), 0);
}

}  // namespace
}  // namespace amf::test
