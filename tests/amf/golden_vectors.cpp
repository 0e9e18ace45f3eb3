/*
 * Builds the table of hand-written AMF3 and AMF0 byte runs, each paired with the Variant it must
 * read as, and returns them through GoldenReadVectors for the reading tests. Each entry gives a
 * name, the encoding (0 or 3), whether the type annotation switch is on, the bytes and the
 * expected value. Inline and Utf write the short string headers that the bytes repeat. Annotated
 * builds the wrapper tree that a read with the switch on yields. AMF3 entries come before AMF0
 * entries in the combined list.
 */
#include "golden_vectors.h"

#include <cassert>

namespace amf::test {

namespace {

// An inline AMF3 string of fewer than 64 bytes: one header byte (length << 1 | 1).
Bytes Inline(std::string_view text) {
  // The bound keeps the header in a single U29 byte. At 63 the header is 63 << 1 | 1 = 127, the
  // largest value with bit 7 clear. For "hi" the header is 0x05.
  assert(text.size() < 64);
  return Cat({{static_cast<uint8_t>(text.size() << 1 | 1)}, Ascii(text)});
}

// An AMF0 UTF-8 string of fewer than 256 bytes: a 16-bit length.
Bytes Utf(std::string_view text) {
  // The high length byte is always written as 0, so the size must fit the low byte. For "a" this
  // gives 0x00 0x01 0x61.
  assert(text.size() < 256);
  return Cat({{0x00, static_cast<uint8_t>(text.size())}, Ascii(text)});
}

// NewAnnotated sets the type number and type name, each meta pair is then set in the given order,
// and the plain content goes last under kContentKey. An annotated vector's expected value is
// therefore its plain counterpart wrapped with these keys.
Variant Annotated(int type, std::string_view type_name,
                  std::initializer_list<std::pair<std::string_view, Variant>> meta,
                  Variant content) {
  DictionaryTree tree = NewAnnotated(type, type_name);
  for (const auto& [key, value] : meta) tree.SetValue(key, value);
  tree.SetValue(kContentKey, std::move(content));
  return tree.GetDictionaryVariant();
}

// An AMF3 byte array of sixteen bytes: 0x21 is 16 << 1 | 1, an inline length of 16. The text below
// is what these bytes read as when a message id comes in byte form, with hyphens after bytes 4, 6,
// 8 and 10.
const Bytes kIds0To15 = {0x0C, 0x21, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const char kUuid0To15[] = "00010203-0405-0607-0809-0A0B0C0D0E0F";

// Trace of traits_and_string_reference: the array 0x09 0x05 has two dense items. The first object,
// 0x0A 0x0B 0x01, has inline dynamic traits and an empty class name, which is not stored, so "a"
// becomes string reference 0. The second object's 0x01 reuses traits entry 0, and its key 0x00 is
// string reference 0, "a". Its value 0x04 0x02 is 2, and 0x01 ends the dynamic members.
std::vector<ReadVector> Amf3Vectors() {
  // t and f fill the boolean metadata keys (associative, dynamic, weak keys, fixed vector) of the
  // annotated vectors.
  const Variant t = Variant::Bool(true);
  const Variant f = Variant::Bool(false);
  // Shared because sealed members and sealed-then-dynamic members read into the same plain tree,
  // and the annotated form only wraps it.
  const Variant sealed_xy = Tree({{"x", Num(1)}, {"y", Num(2)}});
  // Each of the first three U29 bytes gives 7 bits, with bit 7 marking that another byte follows;
  // the fourth byte gives all 8 bits. So 0x81 0x00 is 1 << 7 | 0 = 128, and 0xBF 0xFF 0xFF 0xFF is
  // 0x3F << 22 | 0x7F << 15 | 0x7F << 8 | 0xFF = 268435455. Bit 28 then acts as the sign, which is
  // why all ones read as -1.
  return {
      // Integers at the edges of each U29 width; the top bit of 29 is the sign.
      {"u29_zero", 3, false, {0x04, 0x00}, Num(0)},
      {"u29_one_byte_max", 3, false, {0x04, 0x7F}, Num(127)},
      {"u29_two_byte_min", 3, false, {0x04, 0x81, 0x00}, Num(128)},
      {"u29_two_byte_max", 3, false, {0x04, 0xFF, 0x7F}, Num(16383)},
      {"u29_three_byte_min", 3, false, {0x04, 0x81, 0x80, 0x00}, Num(16384)},
      {"u29_three_byte_max", 3, false, {0x04, 0xFF, 0xFF, 0x7F}, Num(2097151)},
      {"u29_four_byte_min", 3, false, {0x04, 0x80, 0xC0, 0x80, 0x00}, Num(2097152)},
      {"u29_largest_positive", 3, false, {0x04, 0xBF, 0xFF, 0xFF, 0xFF}, Num(268435455)},
      {"u29_all_ones_is_minus_one", 3, false, {0x04, 0xFF, 0xFF, 0xFF, 0xFF}, Num(-1)},
      {"u29_most_negative", 3, false, {0x04, 0xC0, 0x80, 0x80, 0x00}, Num(-268435456)},
      {"double", 3, false, Cat({{0x05}, kDoubleOne}), Num(1)},
      {"double_fraction", 3, false, {0x05, 0x40, 0x04, 0, 0, 0, 0, 0, 0}, Num(2.5)},
      {"false", 3, false, {0x02}, f},
      {"null", 3, false, {0x01}, Variant()},
      {"empty_string", 3, false, {0x06, 0x01}, Txt("")},
      {"utf8_string", 3, false, {0x06, 0x0D, 0xE4, 0xB8, 0xAD, 0xE5, 0x90, 0x8D}, Txt("中名")},
      // The empty text is never stored, so reference 0 is "hi" and reference 1 "abc".
      {"string_references", 3, false,
       Cat({{0x09, 0x0B, 0x01, 0x06, 0x01, 0x06},
            Inline("hi"),
            {0x06, 0x00, 0x06},
            Inline("abc"),
            {0x06, 0x02}}),
       Arr({Txt(""), Txt("hi"), Txt("hi"), Txt("abc"), Txt("abc")})},
      {"array_associative_and_dense",
       3,
       false,
       {0x09, 0x05, 0x03, 0x61, 0x04, 0x01, 0x01, 0x04, 0x02, 0x04, 0x03},
       Arr({Tree({{"a", Num(1)}}), Arr({Num(2), Num(3)})})},
      {"array_associative_only",
       3,
       false,
       {0x09, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01},
       Tree({{"a", Num(1)}})},
      {"array_associative_annotated",
       3,
       true,
       {0x09, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01},
       Annotated(9, "数组", {{kAssociativeKey, t}}, Tree({{"a", Num(1)}}))},
      {"traits_and_string_reference",
       3,
       false,
       {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01, 0x0A, 0x01, 0x00, 0x04,
        0x02, 0x01},
       Arr({Tree({{"a", Num(1)}}), Tree({{"a", Num(2)}})})},
      {"sealed_members",
       3,
       false,
       {0x0A, 0x23, 0x03, 0x43, 0x03, 0x78, 0x03, 0x79, 0x04, 0x01, 0x04, 0x02},
       sealed_xy},
      {"sealed_members_annotated",
       3,
       true,
       {0x0A, 0x23, 0x03, 0x43, 0x03, 0x78, 0x03, 0x79, 0x04, 0x01, 0x04, 0x02},
       Annotated(10, "对象", {{kClassNameKey, Txt("C")}, {kDynamicKey, f}}, sealed_xy)},
      {"sealed_then_dynamic_members",
       3,
       false,
       {0x0A, 0x1B, 0x03, 0x43, 0x03, 0x78, 0x04, 0x01, 0x03, 0x79, 0x04, 0x02, 0x01},
       sealed_xy},
      {"dynamic_annotated_without_class",
       3,
       true,
       {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01},
       Annotated(10, "对象", {{kDynamicKey, t}}, Tree({{"a", Num(1)}}))},
      {"empty_object_annotated_stays_plain", 3, true, {0x0A, 0x0B, 0x01, 0x01}, Tree({})},
      // The object's own position holds a placeholder while its members are read.
      {"object_member_refers_to_itself",
       3,
       false,
       {0x0A, 0x0B, 0x01, 0x03, 0x73, 0x0A, 0x00, 0x01},
       Tree({{"s", Variant()}})},
      // The absent traits entry has one empty member name: one value is read and dropped.
      {"traits_reference_out_of_range", 3, false, {0x0A, 0x05, 0x04, 0x05}, Tree({})},
      {"date", 3, false, Cat({{0x08, 0x01}, kDateMs}), Variant::Date(kDate)},
      {"date_reference", 3, false, Cat({{0x09, 0x05, 0x01, 0x08, 0x01}, kDateMs, {0x08, 0x02}}),
       Arr({Variant::Date(kDate), Variant::Date(kDate)})},
      {"byte_array", 3, false, {0x0C, 0x07, 0x01, 0x02, 0xFF}, Variant::Bytes(Bytes{1, 2, 255})},
      {"byte_array_annotated",
       3,
       true,
       {0x0C, 0x07, 0x01, 0x02, 0xFF},
       Annotated(12, "字节集", {}, Variant::Bytes(Bytes{1, 2, 255}))},
      {"byte_array_reference",
       3,
       false,
       {0x09, 0x05, 0x01, 0x0C, 0x03, 0x07, 0x0C, 0x02},
       Arr({Variant::Bytes(Bytes{7}), Variant::Bytes(Bytes{7})})},
      // Key 3.9 becomes "3"; the integer key 3 then replaces its value in place.
      {"dictionary_number_keys", 3, false,
       Cat({{0x11, 0x05, 0x00, 0x05, 0x40, 0x0F, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x06},
            Inline("a"),
            {0x04, 0x03, 0x06},
            Inline("b")}),
       Tree({{"3", Txt("b")}})},
      {"dictionary_annotated",
       3,
       true,
       {0x11, 0x03, 0x01, 0x04, 0x07, 0x03},
       Annotated(17, "字典类型", {{kWeakKeysKey, t}}, Tree({{"7", t}}))},
      {"vector_int",
       3,
       false,
       {0x0D, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF},
       Arr({Num(1), Num(-1)})},
      {"vector_uint",
       3,
       false,
       {0x0E, 0x05, 0x01, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF},
       Arr({Num(1), Num(4294967295.0)})},
      {"vector_double_annotated", 3, true, Cat({{0x0F, 0x03, 0x01}, kDoubleOne}),
       Annotated(15, "矢量双精度数", {{kFixedVectorKey, t}}, Arr({Num(1)}))},
      {"vector_object_annotated", 3, true,
       Cat({{0x10, 0x05, 0x00}, Inline("Foo"), {0x04, 0x01, 0x06}, Inline("a")}),
       Annotated(16, "矢量对象", {{kFixedVectorKey, f}, {kVectorTypeNameKey, Txt("Foo")}},
                 Arr({Num(1), Txt("a")}))},
      {"xml", 3, false, Cat({{0x0B}, Inline("<a/>")}), Txt("<a/>")},
      {"xml_annotated", 3, true, Cat({{0x0B}, Inline("<a/>")}),
       Annotated(11, "XML", {}, Txt("<a/>"))},
      {"xml_document_annotated", 3, true, Cat({{0x07}, Inline("<a/>")}),
       Annotated(7, "XML文档", {}, Txt("<a/>"))},
      {"externalizable_outside_flex", 3, false, Cat({{0x0A, 0x07}, Inline("a.b"), {0x04, 0x01}}),
       Txt("AMF3::读取对象 - 错误：无法读取外部化的数据类型:a.b")},
      {"alias_resolved_annotated", 3, true,
       Cat({{0x0A, 0x07}, Inline("DSK"), {0x01, 0x06}, Inline("x"), {0x00, 0x00}}),
       Annotated(10, "外部化对象",
                 {{kClassNameKey, Txt("flex.messaging.messages.AcknowledgeMessageExt")},
                  {kExternalizableKey, t},
                  {kByteIdsKey, t},
                  {kDynamicKey, f}},
                 Tree({{"body", Txt("x")}}))},
      {"message_id_in_byte_form", 3, false,
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.messages.AbstractMessage"),
            {0x80, 0x01},
            kIds0To15}),
       Tree({{"clientId", Txt(kUuid0To15)}})},
      {"command_message_reserved_bit", 3, false,
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.messages.CommandMessage"),
            {0x00, 0x00, 0x03},
            {0x06},
            Inline("op"),
            {0x04, 0x07}}),
       Tree({{"operation", Txt("op")}})},
      {"array_collection", 3, false,
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.io.ArrayCollection"),
            {0x09, 0x03, 0x01, 0x04, 0x01}}),
       Tree({{"source", Arr({Num(1)})}})},
  };
}

// AMF0 values start with a one-byte marker: 0x00 number, 0x02 string with a 16-bit length, 0x03
// object ended by 0x00 0x00 0x09, and 0x0A strict array with a 32-bit count. 0x11 reads the next
// value as AMF3. Properties with an empty name and a value other than the end marker are stored as
// NullKey_0, NullKey_1 and so on, counting up within the object.
std::vector<ReadVector> Amf0Vectors() {
  const Variant x1 = Tree({{"x", Num(1)}});
  // This is a strict array of two items. The first is a typed object (0x10) of class "C" with x =
  // 1, ended by 0x00 0x00 0x09. The second is 0x07 0x00 0x01, reference 1. The strict array itself
  // holds reference 0, so reference 1 is the typed object. With annotation on, the reference still
  // yields the plain x1.
  const Bytes typed_then_reference = Cat({{0x0A, 0, 0, 0, 2, 0x10},
                                          Utf("C"),
                                          Utf("x"),
                                          {0x00},
                                          kDoubleOne,
                                          {0x00, 0x00, 0x09, 0x07, 0x00, 0x01}});
  // In unsupported_type_gives_up, the 0x0D marker ends the whole read. The double after it is
  // never read, and both array items stay empty.
  return {
      {"number", 0, false, Cat({{0x00}, kDoubleOne}), Num(1)},
      {"boolean", 0, false, {0x01, 0x01}, Variant::Bool(true)},
      {"utf8_string",
       0,
       false,
       {0x02, 0x00, 0x06, 0xE4, 0xB8, 0xAD, 0xE5, 0x90, 0x8D},
       Txt("中名")},
      {"undefined", 0, false, {0x06}, Variant()},
      {"empty_name_is_null_key", 0, false,
       Cat({{0x03}, Utf("a"), {0x00}, kDoubleOne, {0x00, 0x00, 0x05, 0x00, 0x00, 0x09}}),
       Tree({{"a", Num(1)}, {"NullKey_0", Variant()}})},
      {"null_keys_count_up", 0, false,
       Cat({{0x03, 0x00, 0x00, 0x02}, Utf("x"), {0x00, 0x00, 0x02}, Utf("y"), {0x00, 0x00, 0x09}}),
       Tree({{"NullKey_0", Txt("x")}, {"NullKey_1", Txt("y")}})},
      // The type byte of the last property is the last byte: that property is not stored.
      {"type_byte_at_the_end", 0, false, Cat({{0x03}, Utf("a"), {0x05}}), Tree({})},
      {"unsupported_type_gives_up", 0, false, Cat({{0x0A, 0, 0, 0, 2, 0x0D, 0x00}, kDoubleOne}),
       Arr({Variant(), Variant()})},
      {"typed_object_then_reference", 0, false, typed_then_reference, Arr({x1, x1})},
      {"typed_object_annotated_then_reference", 0, true, typed_then_reference,
       Arr({Annotated(10, "AMF0自定义类", {{kClassNameKey, Txt("C")}}, x1), x1})},
      {"ecma_array", 0, false, Cat({{0x08, 0, 0, 0, 1}, Utf("a"), {0x01, 0x01, 0x00, 0x00, 0x09}}),
       Tree({{"a", Variant::Bool(true)}})},
      {"long_string", 0, false, Cat({{0x0C, 0, 0, 0, 3}, Ascii("abc")}), Txt("abc")},
      {"xml", 0, false, Cat({{0x0F, 0, 0, 0, 4}, Ascii("<a/>")}), Txt("<a/>")},
      {"date_zone_ignored", 0, false, Cat({{0x0B}, kDateMs, {0xFF, 0x88}}), Variant::Date(kDate)},
      {"switch_to_amf3", 0, false, {0x11, 0x04, 0x05}, Num(5)},
      {"switch_inside_object", 0, false,
       Cat({{0x03}, Utf("a"), {0x11, 0x09, 0x03, 0x01, 0x04, 0x01, 0x00, 0x00, 0x09}}),
       Tree({{"a", Arr({Num(1)})}})},
      // Each switch has its own string table: the second one's reference 0 is unknown.
      {"switch_tables_do_not_carry", 0, false,
       Cat({{0x0A, 0, 0, 0, 2, 0x11, 0x06}, Inline("hi"), {0x11, 0x06, 0x00}}),
       Arr({Txt("hi"), Txt("")})},
      {"reference_to_object_being_read", 0, false,
       Cat({{0x03}, Utf("s"), {0x07, 0x00, 0x00, 0x00, 0x00, 0x09}}), Tree({{"s", Variant()}})},
  };
}

}  // namespace

// The AMF3 vectors come first, then the AMF0 vectors, each moved out of the temporary list.
std::vector<ReadVector> GoldenReadVectors() {
  std::vector<ReadVector> all = Amf3Vectors();
  for (auto& v : Amf0Vectors()) all.push_back(std::move(v));
  return all;
}

}  // namespace amf::test
