/*
 * Tests the byte stream's object read and write: values written in either encoding must read back
 * equal with every byte consumed, the encoding number picks the format, a write lands at the
 * stream position, and each write call starts its reference tables afresh. Annotated builds the
 * annotated trees the annotation switch test needs, and ReadBack does the shared read-and-check
 * step.
 */
#include "amf/object_stream.h"

#include <gtest/gtest.h>

#include "amf_test_util.h"
#include "golden_vectors.h"

namespace amf::test {
namespace {

Variant Annotated(int type, std::string_view type_name,
                  std::initializer_list<std::pair<std::string_view, Variant>> meta,
                  Variant content) {
  // Metadata keys are set first and the content last, each through SetValue on the tree
  // NewAnnotated returns.
  DictionaryTree tree = NewAnnotated(type, type_name);
  for (const auto& [key, value] : meta) tree.SetValue(key, value);
  tree.SetValue(kContentKey, std::move(content));
  return tree.GetDictionaryVariant();
}

// What a peer might send: texts in and out of the basic plane, repeated keys and texts,
// integers on both sides of the AMF3 integer range, fractions, dates, an empty value,
// nested trees and arrays.
Variant RepresentativeTree() {
  const Variant item1 = Tree({{"id", Num(1)}, {"name", Txt("长剑")}});
  const Variant item2 = Tree({{"id", Num(2)}, {"name", Txt("长剑")}});
  return Tree({
      {"nickname", Txt("侠客😀")},
      {"level", Num(60)},
      {"coins", Num(4294967296.0)},
      {"delta", Num(-12.5)},
      {"online", Variant::Bool(true)},
      {"banned", Variant::Bool(false)},
      {"login", Variant::Date(kDate)},
      {"guild", Variant()},
      {"items", Arr({item1, item2})},
      {"nested", Tree({{"deep", Tree({{"list", Arr({Num(1), Txt("x"), Arr({Num(2)})})}})}})},
      {"", Txt("an empty key is never stored")},
  });
}

// Reading back a value is only half the check: the position must reach the length, so trailing
// bytes the reader left unread fail the test.
Variant ReadBack(const Bytes& bytes, int encoding) {
  protocol::ByteStream stream = StreamOf(bytes, encoding);
  Variant value = ReadObjectValue(stream);
  EXPECT_EQ(stream.position(), stream.length());
  return value;
}

TEST(ObjectStreamTest, RepresentativeTreeComesBackEqualInBothEncodings) {
  // Encoding 0 is AMF0 and 3 is AMF3; the tree is rebuilt per pass so neither pass can see state
  // the other left on it.
  for (const int encoding : {0, 3}) {
    SCOPED_TRACE(encoding);
    const Variant tree = RepresentativeTree();
    const Variant back = ReadBack(Written(tree, encoding), encoding);
    // SameValue compares the structure, so the two items with equal names count as equal even if
    // one encoding shares the text and the other repeats it.
    EXPECT_TRUE(SameValue(back, tree)) << "got " << Describe(back) << "\nwant " << Describe(tree);
  }
}

TEST(ObjectStreamTest, AnnotatedTreeComesBackEqualWithTheSwitchOn) {
  const Variant t = Variant::Bool(true);
  const Variant f = Variant::Bool(false);
  const Variant message =
      Annotated(10, "外部化对象",
                {{kClassNameKey, Txt("flex.messaging.messages.AcknowledgeMessage")},
                 {kExternalizableKey, t},
                 {kByteIdsKey, t},
                 {kDynamicKey, f}},
                Tree({{"body", Txt("ok")},
                      {"timestamp", Num(1425025800)},
                      {"clientId", Txt("00010203-0405-0607-0809-0A0B0C0D0E0F")},
                      {"messageId", Txt("FFFEFDFC-0405-0607-0809-0A0B0C0D0E0F")},
                      {"correlationId", Txt("10111213-1415-1617-1819-1A1B1C1D1E1F")}}));
  const Variant tree = Annotated(
      10, "对象", {{kClassNameKey, Txt("Player")}, {kDynamicKey, t}},
      Tree({
          {"avatar", Annotated(12, "字节集", {}, Variant::Bytes(Bytes{0, 1, 255}))},
          {"scores", Annotated(13, "矢量整数", {{kFixedVectorKey, f}}, Arr({Num(1), Num(-2)}))},
          {"doc", Annotated(7, "XML文档", {}, Txt("<a/>"))},
          {"map", Annotated(17, "字典类型", {{kWeakKeysKey, f}}, Tree({{"k", Txt("v")}}))},
          {"pair", Annotated(9, "数组", {{kAssociativeKey, t}}, Tree({{"a", Num(1)}}))},
          {"reply", message},
          {"point", Annotated(10, "对象", {{kClassNameKey, Txt("P")}, {kDynamicKey, f}},
                              Tree({{"x", Num(3)}, {"y", Num(4)}}))},
      }));
  // The switch the test name refers to is held by this object for the rest of the scope, so it is
  // in force through both the write and the read below.
  const AnnotationOn on;
  const Variant back = ReadBack(Written(tree, 3), 3);
  EXPECT_TRUE(SameValue(back, tree)) << "got " << Describe(back) << "\nwant " << Describe(tree);
}

TEST(ObjectStreamTest, ObjectEncodingChoosesTheFormat) {
  // Each case gives both the bytes the write must produce and the input for the read, so one table
  // checks both directions.
  const struct {
    int encoding;
    Bytes bytes;
  } cases[] = {
      {0, Cat({{0x00}, kDoubleOne})},
      {3, {0x04, 0x01}},
      {1, {0x04, 0x01}},  // any encoding but 0 is AMF3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    // Encoding 1 gives the same bytes as encoding 3, showing that only encoding 0 chooses the AMF0
    // form.
    EXPECT_EQ(Written(Num(1), c.encoding), c.bytes);
    protocol::ByteStream stream = StreamOf(c.bytes, c.encoding);
    EXPECT_TRUE(SameValue(ReadObjectValue(stream), Num(1)));
  }
}

TEST(ObjectStreamTest, WriteGoesInAtThePositionLikeAByteRun) {
  // The write replaces bytes from the position onwards like a run of bytes: writing true at
  // position 1 replaces one byte and moves to 2, and writing "a" at 3 takes three bytes,
  // overwrites the last one and grows the data from four bytes to six.
  protocol::ByteStream stream = StreamOf({0xAA, 0xBB, 0xCC, 0xDD}, 3);
  stream.position(1);
  WriteObjectValue(stream, Variant::Bool(true));
  EXPECT_EQ(stream.getData(), (Bytes{0xAA, 0x03, 0xCC, 0xDD}));
  EXPECT_EQ(stream.position(), 2);
  stream.position(3);
  WriteObjectValue(stream, Txt("a"));
  EXPECT_EQ(stream.getData(), (Bytes{0xAA, 0x03, 0xCC, 0x06, 0x03, 0x61}));
  EXPECT_EQ(stream.position(), 6);
}

TEST(ObjectStreamTest, EachWriteStartsWithFreshTables) {
  protocol::ByteStream stream = StreamOf({}, 3);
  WriteObjectValue(stream, Txt("a"));
  WriteObjectValue(stream, Txt("a"));
  // The second "a" is written inline again, not as a reference to the first, so a text table does
  // not carry over between calls.
  EXPECT_EQ(stream.getData(), (Bytes{0x06, 0x03, 0x61, 0x06, 0x03, 0x61}));
}

}  // namespace
}  // namespace amf::test
