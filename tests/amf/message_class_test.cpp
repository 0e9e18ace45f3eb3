/*
 * Tests how the AMF3 codec handles the messaging classes that carry their own externalized layout.
 * This covers resolving and assigning class aliases, converting id bytes to UUID or hex text and
 * back, and reading the chained flag bytes. It also covers reading each class's body with
 * ReadExternal and writing annotated message trees back out. Flag bits decide which fields follow,
 * in a fixed order. A message read with annotation on must write back to identical bytes.
 */
#include <gtest/gtest.h>

#include "amf/amf3_codec.h"
#include "amf/class_names.h"
#include "amf/message_ids.h"
#include "amf_test_util.h"

namespace amf::test {
namespace {

// An inline AMF3 string of fewer than 64 bytes.
Bytes Inline(std::string_view text) {
  // The length must stay below 64 so the header fits in one U29 byte.
  return Cat({{static_cast<uint8_t>(text.size() << 1 | 1)}, Ascii(text)});
}

// An AMF3 byte array with inline length 16 (0x21), whose bytes read as kIdText.
const Bytes kIdBytes = {0x0C, 0x21, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const char kIdText[] = "00010203-0405-0607-0809-0A0B0C0D0E0F";

// An alias is resolved first; only full class names are known.
TEST(MessageClassTest, AliasesAndKnownClassesIgnoreLetterCase) {
  // Each row gives the name passed in, the full class name it resolves to, the alias it is written
  // under, and whether the name counts as a known externalizable class. Aliases resolve regardless
  // of letter case, but only full names are known. A name with no alias yields empty text.
  const struct {
    const char* name;
    const char* resolved;
    const char* alias;
    bool known;
  } cases[] = {
      {"DSK", "flex.messaging.messages.AcknowledgeMessageExt", "DSK", false},
      {"dsk", "flex.messaging.messages.AcknowledgeMessageExt", "DSK", false},
      {"Dsa", "flex.messaging.messages.AsyncMessageExt", "DSA", false},
      {"flex.messaging.messages.AsyncMessageExt", "flex.messaging.messages.AsyncMessageExt", "DSA",
       true},
      {"FLEX.MESSAGING.MESSAGES.COMMANDMESSAGEEXT", "FLEX.MESSAGING.MESSAGES.COMMANDMESSAGEEXT",
       "DSC", true},
      {"flex.messaging.io.ArrayList", "flex.messaging.io.ArrayList", "", true},
      {"flex.messaging.messages.AsyncMessage", "flex.messaging.messages.AsyncMessage", "", true},
      {"flex.other.ArrayList", "flex.other.ArrayList", "", false},
      {"DSX", "DSX", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveClassAlias(c.name), c.resolved);
    EXPECT_EQ(ClassAliasFor(c.name), c.alias);
    EXPECT_EQ(IsKnownExternalizable(c.name), c.known);
  }
}

// Sixteen bytes become an upper-case UUID. Any other byte count becomes upper-case hex pairs
// separated by spaces, and no bytes become empty text. An annotated byte array is read through its
// content. Text input is not treated as bytes and yields empty text.
TEST(MessageClassTest, IdBytesBecomeUuidOrSpacedHex) {
  const struct {
    const char* name;
    Variant value;
    const char* text;
  } cases[] = {
      {"sixteen_bytes", Variant::Bytes(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
       kIdText},
      {"three_bytes", Variant::Bytes(Bytes{1, 2, 255}), "01 02 FF"},
      {"no_bytes", Variant::Bytes(Bytes{}), ""},
      {"annotated_bytes", UuidTextToByteArray("0102ff"), "01 02 FF"},
      {"text_is_no_bytes", Txt("0102"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IdBytesToText(c.value), c.text);
  }
}

// Hex digit pairs are read in either case. The hyphens, spaces and line breaks in these cases are
// skipped, while letters outside hex count as 0. For "zz1G", "zz" gives 0x00 and "1G" gives 0x10.
TEST(MessageClassTest, UuidTextBecomesAnnotatedByteArray) {
  const struct {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"00010203-0405-0607-0809-0a0b0c0d0e0f",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"AB CD\r\nEF", {0xAB, 0xCD, 0xEF}},
      {"ABC", {0xAB}},         // an odd last digit is dropped
      {"zz1G", {0x00, 0x10}},  // characters that are no hex digits count 0
      {"", {}},
  };
  // The result is always the annotated byte-array tree, type 12, with the bytes stored as a number
  // array under kContentKey.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DictionaryTree tree(UuidTextToByteArray(c.text).object());
    EXPECT_EQ(tree.GetNumber(kTypeKey), 12);
    EXPECT_EQ(tree.GetText(kTypeNameKey), "字节集");
    EXPECT_EQ(tree.GetItemType(kContentKey), VariantKind::kNumberArray);
    EXPECT_EQ(tree.GetBytes(kContentKey), c.bytes);
  }
}

TEST(MessageClassTest, FlagBytesContinueWhileBitSevenIsSet) {
  Amf3Codec codec;
  // 0x80 and 0x81 have bit 7 set, so reading continues. 0x01 ends the flags, and the final 0x80 is
  // left unread at position 3. Each flag byte is returned as a signed byte: 0x80 gives -128 and
  // 0x81 gives -127.
  protocol::ByteStream stream = StreamOf({0x80, 0x81, 0x01, 0x80}, 3);
  EXPECT_EQ(codec.ReadMessageFlags(stream), (std::vector<int>{-128, -127, 1}));
  EXPECT_EQ(stream.position(), 3);
}

TEST(MessageClassTest, IdFormRecordsTheLastIdRead) {
  const struct {
    const char* name;
    Bytes body;
    Variant expected;
    int ids_as_text;
  } cases[] = {
      {"byte_client_id", Cat({{0x80, 0x01}, kIdBytes}), Tree({{"clientId", Txt(kIdText)}}), 0},
      {"text_client_id", Cat({{0x02, 0x06}, Inline("c1")}), Tree({{"clientId", Txt("c1")}}), 1},
      // A text id first and a byte id after it: the byte form is the last one read.
      {"text_then_byte_message_id", Cat({{0x90, 0x02, 0x06}, Inline("m1"), kIdBytes}),
       Tree({{"messageId", Txt(kIdText)}}), 0},
      // Bits 2 to 5 of the second byte are one further value each, read and dropped.
      {"reserved_bits_of_second_byte", Cat({{0x81, 0x04, 0x06}, Inline("b"), {0x04, 0x07}}),
       Tree({{"body", Txt("b")}}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Amf3Codec codec;
    protocol::ByteStream stream = StreamOf(c.body, 3);
    // The mixed-case short name shows that the class is matched regardless of letter case.
    const Variant value = codec.ReadExternal(stream, "abstractMESSAGE");
    EXPECT_TRUE(SameValue(value, c.expected)) << Describe(value);
    // ids_as_text is 0 when the last id read was in byte form and 1 when it was text.
    EXPECT_EQ(codec.ids_as_text(), c.ids_as_text);
    EXPECT_EQ(stream.position(), stream.length());
  }
}

TEST(MessageClassTest, BodiesReadByClass) {
  const struct {
    const char* short_name;
    Bytes body;
    Variant expected;
    // reads_all is false only for the unknown class, which consumes nothing from the stream.
    bool reads_all = true;
  } cases[] = {
      // Abstract fields, then the async byte naming correlationId as text.
      {"AsyncMessage", Cat({{0x05, 0x04, 0x01, 0x06}, Inline("d"), {0x01, 0x06}, Inline("c")}),
       Tree({{"body", Num(1)}, {"destination", Txt("d")}, {"correlationId", Txt("c")}})},
      {"AsyncMessageExt", Cat({{0x00, 0x02}, kIdBytes}), Tree({{"correlationId", Txt(kIdText)}})},
      // Every acknowledgement flag names a value that is read and dropped.
      {"AcknowledgeMessage", {0x00, 0x00, 0x81, 0x02, 0x04, 0x01, 0x04, 0x02}, Tree({})},
      {"ErrorMessage", {0x00, 0x00, 0x81, 0x02, 0x04, 0x01, 0x04, 0x02}, Tree({})},
      // Bit 0 is "operation"; bit 1 one more value that is dropped.
      {"CommandMessage", {0x00, 0x00, 0x03, 0x04, 0x05, 0x04, 0x07}, Tree({{"operation", Num(5)}})},
      {"ArrayList", {0x09, 0x03, 0x01, 0x04, 0x01}, Tree({{"source", Arr({Num(1)})}})},
      {"SerializationProxy", {0x04, 0x02}, Tree({{"defaultInstance", Num(2)}})},
      {"ManagedObjectProxy", {0x04, 0x03}, Num(3)},
      {"Unknown", {0x04, 0x03}, Variant(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.short_name);
    Amf3Codec codec;
    protocol::ByteStream stream = StreamOf(c.body, 3);
    const Variant value = codec.ReadExternal(stream, c.short_name);
    EXPECT_TRUE(SameValue(value, c.expected)) << Describe(value);
    // The unknown class must leave the position at 0.
    EXPECT_EQ(stream.position(), c.reads_all ? stream.length() : 0);
  }
}

TEST(MessageClassTest, UnknownFlexClassReadsNothingOfItsBody) {
  // The class name does not resolve, so the object reads as empty. The body's two bytes, 0x04
  // 0x01, are left unread.
  const Bytes bytes = Cat({{0x0A, 0x07}, Inline("flex.foo.Bar"), {0x04, 0x01}});
  protocol::ByteStream stream = StreamOf(bytes, 3);
  EXPECT_EQ(ReadObjectValue(stream).kind(), VariantKind::kEmpty);
  EXPECT_EQ(stream.position(), static_cast<int>(bytes.size()) - 2);
}

TEST(MessageClassTest, OtherFlexPackageIsReadByItsShortName) {
  // Another flex package is read by its short name, so this body is the ArrayList layout: its body
  // value becomes "source".
  const Bytes bytes = Cat({{0x0A, 0x07}, Inline("flex.other.ArrayList"), {0x04, 0x01}});
  protocol::ByteStream stream = StreamOf(bytes, 3);
  EXPECT_TRUE(SameValue(ReadObjectValue(stream), Tree({{"source", Num(1)}})));
}

// Builds the annotated tree of an externalizable object: type 10, its class name, the
// externalizable flag, the given metadata, and then the content.
Variant External(std::string_view class_name,
                 std::initializer_list<std::pair<std::string_view, Variant>> meta,
                 Variant content) {
  DictionaryTree tree = NewAnnotated(10, "外部化对象");
  tree.SetText(kClassNameKey, std::string(class_name));
  tree.SetBool(kExternalizableKey, true);
  for (const auto& [key, value] : meta) tree.SetValue(key, value);
  tree.SetValue(kContentKey, std::move(content));
  return tree.GetDictionaryVariant();
}

TEST(MessageClassTest, MessagesWrittenByClass) {
  const Variant t = Variant::Bool(true);
  const Variant seven_extras = Tree({{"a", Num(1)},
                                     {"b", Num(2)},
                                     {"c", Num(3)},
                                     {"d", Num(4)},
                                     {"e", Num(5)},
                                     {"f", Num(6)},
                                     {"g", Num(7)},
                                     {"BODY", Num(8)}});
  const struct {
    const char* name;
    Variant value;
    Bytes bytes;
  } cases[] = {
      {"ext_class_goes_out_under_its_alias",
       External("flex.messaging.messages.AsyncMessageExt", {}, Tree({{"body", Txt("x")}})),
       Cat({{0x0A, 0x07}, Inline("DSA"), {0x01, 0x06}, Inline("x"), {0x00}})},
      {"byte_ids_go_in_the_second_flag_byte",
       External("flex.messaging.messages.AbstractMessage", {{kByteIdsKey, t}},
                Tree({{"clientId", Txt(kIdText)}})),
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.messages.AbstractMessage"),
            {0x80, 0x01},
            kIdBytes})},
      {"text_ids_go_in_the_first_flag_byte",
       External("flex.messaging.messages.AbstractMessage", {},
                Tree({{"messageId", Txt("m")}, {"clientId", Txt("c")}, {"headers", Variant()}})),
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.messages.AbstractMessage"),
            {0x12, 0x06},
            Inline("c"),
            {0x06},
            Inline("m")})},
      {"byte_correlation_id",
       External("flex.messaging.messages.AsyncMessage", {{kByteIdsKey, t}},
                Tree({{"correlationId", Txt(kIdText)}})),
       Cat({{0x0A, 0x07}, Inline("flex.messaging.messages.AsyncMessage"), {0x00, 0x02}, kIdBytes})},
      // Seven extra keys, five flag bits to a byte: 0x9F, then 0x03. "BODY" is no extra
      // field (its lower case is a message field) and not the field "body" either.
      {"acknowledgement_extra_fields",
       External("flex.messaging.messages.AcknowledgeMessage", {}, seven_extras),
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.messages.AcknowledgeMessage"),
            {0x00, 0x00, 0x9F, 0x03, 0x04, 0x01, 0x04, 0x02, 0x04, 0x03, 0x04, 0x04, 0x04, 0x05,
             0x04, 0x06, 0x04, 0x07}})},
      {"error_message_as_acknowledgement",
       External("flex.messaging.messages.ErrorMessage", {}, Tree({{"code", Num(1)}})),
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.messages.ErrorMessage"),
            {0x00, 0x00, 0x01, 0x04, 0x01}})},
      {"command_operation",
       External("flex.messaging.messages.CommandMessage", {}, Tree({{"operation", Num(5)}})),
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.messages.CommandMessage"),
            {0x00, 0x00, 0x01, 0x04, 0x05}})},
      {"array_collection_source",
       External("flex.messaging.io.ArrayCollection", {}, Tree({{"source", Arr({Num(1)})}})),
       Cat({{0x0A, 0x07},
            Inline("flex.messaging.io.ArrayCollection"),
            {0x09, 0x03, 0x01, 0x04, 0x01}})},
      // The proxied tree is the object's own content, written once as a nested object.
      {"object_proxy_content",
       External("flex.messaging.io.ObjectProxy", {{kDynamicKey, t}}, Tree({{"a", Num(1)}})),
       Cat({{0x0A, 0x0F},
            Inline("flex.messaging.io.ObjectProxy"),
            {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01}})},
      {"unknown_class_is_an_ordinary_object",
       External("flex.foo.Bar", {{kDynamicKey, t}}, Tree({{"a", Num(1)}})),
       Cat({{0x0A, 0x0B}, Inline("flex.foo.Bar"), {0x03, 0x61, 0x04, 0x01, 0x01}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.value, 3), c.bytes);
  }
}

TEST(MessageClassTest, AnnotatedMessageIsWrittenBackByteForByte) {
  // DSK is an acknowledgement Ext class. Its flags 0x81 0x03 name body in the first byte, then
  // clientId and messageId as bytes in the second. The async byte 0x02 names a byte correlationId,
  // and a final 0x00 empty acknowledgement byte follows. Reading records the byte form under
  // kByteIdsKey, and the writer uses it with the alias to give back the same bytes.
  const Bytes bytes = Cat({{0x0A, 0x07},
                           Inline("DSK"),
                           {0x81, 0x03, 0x06},
                           Inline("hi"),
                           kIdBytes,
                           kIdBytes,
                           {0x02},
                           kIdBytes,
                           {0x00}});
  // The annotation switch is turned on for this read, so the value keeps the class, alias and
  // id-form metadata that writing needs.
  const AnnotationOn on;
  protocol::ByteStream stream = StreamOf(bytes, 3);
  const Variant value = ReadObjectValue(stream);
  EXPECT_TRUE(DictionaryTree(value.object()).GetBool(kByteIdsKey));
  EXPECT_EQ(Written(value, 3), bytes);
}

}  // namespace
}  // namespace amf::test
