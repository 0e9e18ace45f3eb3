/*
 * Feeds malformed, oversized, truncated and deeply nested AMF0 and AMF3 input to ReadObjectValue.
 * Each case checks both the value read and where the stream position ends up. Byte runs come from
 * StreamOf, and the golden vectors are reused, cut at every length. The writing side is also
 * checked: trees that contain themselves, chains deeper than kMaxWriteDepth, and the count of
 * nested objects each writer emits. SetAmfTypeAnnotation is a global switch, so the truncation
 * test resets it after each vector.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "amf/nesting.h"
#include "amf/object_stream.h"
#include "amf_test_util.h"
#include "golden_vectors.h"

namespace amf::test {
namespace {

// Concatenates unit the given number of times, reserving the full size once before copying.
Bytes Repeat(const Bytes& unit, int times) {
  Bytes out;
  out.reserve(unit.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Levels of trees and arrays, the value itself counting one when it is either.
int Depth(const Variant& v) {
  // Scalars count 0, and an object with a null pointer also counts 0. A tree with a = [1] has
  // depth 2: one level for the tree and one for the array. An empty tree or array has depth 1.
  int inner = 0;
  if (v.kind() == VariantKind::kObject && v.object()) {
    for (const auto& e : v.object()->entries()) inner = std::max(inner, Depth(e.value));
    return inner + 1;
  }
  if (v.IsArray()) {
    for (std::size_t i = 0; i < v.size(); ++i) inner = std::max(inner, Depth(v.at(i)));
    return inner + 1;
  }
  return 0;
}

// One input and the value it must read as, compared with SameValue.
struct HostileCase {
  const char* name;
  int encoding;
  Bytes bytes;
  Variant expected;
};

// Every count and length is checked against the bytes left before anything is reserved or
// read: one that passes them ends the read with an empty value and the stream at its end.
TEST(HostileStreamTest, CountsBeyondTheBytesLeftEndTheRead) {
  // In amf3_string_length, 0x0B is an inline length of 5, but only two bytes follow, so the string
  // reads empty. In amf3_dictionary_needs_two_bytes_an_entry, 0x09 asks for four entries, which
  // would need at least eight bytes, but only five remain.
  const HostileCase cases[] = {
      {"amf3_string_length", 3, {0x06, 0x0B, 0x61, 0x62}, Txt("")},
      {"amf3_string_huge_length", 3, {0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x61}, Txt("")},
      {"amf3_xml_length", 3, {0x0B, 0x0B, 0x61}, Variant()},
      {"amf3_byte_array_length", 3, {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, Variant()},
      {"amf3_dense_count", 3, {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01}, Variant()},
      {"amf3_traits_member_count", 3, {0x0A, 0xFF, 0xFF, 0xFF, 0xF3, 0x01, 0x03, 0x61}, Variant()},
      {"amf3_int_vector_needs_four_bytes_each",
       3,
       {0x0D, 0x07, 0x00, 0, 0, 0, 1, 0, 0, 0, 2},
       Variant()},
      {"amf3_double_vector_needs_eight_bytes_each", 3, {0x0F, 0x03, 0x00, 0x3F, 0xF0}, Variant()},
      {"amf3_object_vector_count", 3, {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01}, Variant()},
      {"amf3_dictionary_needs_two_bytes_an_entry",
       3,
       {0x11, 0x09, 0x00, 0x04, 0x01, 0x04, 0x02},
       Variant()},
      // What was read before the bad length stays; nothing after it is read.
      {"amf3_bad_member_inside_object",
       3,
       {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x03, 0x62, 0x0C, 0x0B, 0x00, 0x03, 0x63, 0x01},
       Tree({{"a", Num(1)}, {"b", Variant()}})},
      {"amf0_string_length", 0, {0x02, 0x00, 0x05, 0x61}, Variant()},
      {"amf0_long_string_length", 0, {0x0C, 0x7F, 0xFF, 0xFF, 0xFF, 0x61}, Variant()},
      {"amf0_xml_length", 0, {0x0F, 0x00, 0x00, 0x01, 0x00, 0x61}, Variant()},
      {"amf0_strict_array_count", 0, {0x0A, 0x7F, 0xFF, 0xFF, 0xFF, 0x05}, Variant()},
      {"amf0_property_name_length", 0, {0x03, 0x00, 0x09, 0x61, 0x05}, Tree({})},
      {"amf0_class_name_length", 0, {0x10, 0x00, 0x09, 0x61}, Variant()},
      {"amf0_unsupported_type", 0, {0x04, 0x01, 0x02}, Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    protocol::ByteStream stream = StreamOf(c.bytes, c.encoding);
    const Variant value = ReadObjectValue(stream);
    EXPECT_TRUE(SameValue(value, c.expected)) << Describe(value);
    // Even after a failed read the position must reach the end, so no later read starts in the
    // middle of bad data.
    EXPECT_EQ(stream.position(), stream.length());
  }
}

// For AMF3 headers, a low bit of 0 marks a reference. 0x02 is index 1 and 0x7E is index 63, and no
// table holds any entry yet. The read stops right after the header, and position records that: the
// trailing 0x04 0x01 stays unread. The AMF0 reference 0xFF 0xFF is index 65535 in a 16-bit field,
// so the read stops at 3.
TEST(HostileStreamTest, ReferencesOutOfRangeReadEmpty) {
  const struct {
    const char* name;
    int encoding;
    Bytes bytes;
    Variant expected;
    int position;
  } cases[] = {
      {"amf3_object", 3, {0x0A, 0x02, 0x04, 0x01}, Variant(), 2},
      {"amf3_array", 3, {0x09, 0x7E, 0x04, 0x01}, Variant(), 2},
      {"amf3_string", 3, {0x06, 0x04, 0x04, 0x01}, Txt(""), 2},
      {"amf3_date", 3, {0x08, 0x00, 0x04, 0x01}, Variant(), 2},
      {"amf3_byte_array", 3, {0x0C, 0xFF, 0xFF, 0xFF, 0xFE, 0x04}, Variant(), 5},
      {"amf0_reference", 0, {0x07, 0xFF, 0xFF, 0x05}, Variant(), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    protocol::ByteStream stream = StreamOf(c.bytes, c.encoding);
    EXPECT_TRUE(SameValue(ReadObjectValue(stream), c.expected));
    EXPECT_EQ(stream.position(), c.position);
  }
}

// Each unit opens one more container whose only item is the next unit: a one-item array, an object
// whose member "a" holds the next object, a one-item object vector, or an ObjectProxy whose
// content is the next proxy. Reading must stop nesting at kMaxReadDepth and still consume every
// byte.
TEST(HostileStreamTest, DeepNestingIsCutAtTheBound) {
  const struct {
    const char* name;
    int encoding;
    Bytes bytes;
  } cases[] = {
      {"amf3_arrays", 3, Repeat({0x09, 0x03, 0x01}, 100000)},
      {"amf3_objects", 3, Repeat({0x0A, 0x0B, 0x01, 0x03, 0x61}, 100000)},
      {"amf3_vectors_of_objects", 3, Repeat({0x10, 0x03, 0x00, 0x01}, 100000)},
      {"amf3_object_proxies", 3,
       Repeat(Cat({{0x0A, 0x07, 0x3B}, Ascii("flex.messaging.io.ObjectProxy")}), 20000)},
      {"amf0_arrays", 0, Repeat({0x0A, 0, 0, 0, 1}, 100000)},
      {"amf0_objects", 0, Repeat({0x03, 0x00, 0x01, 0x61, 0x03}, 100000)},
      // The nesting carries into the switch to AMF3: neither part alone passes the bound.
      {"amf0_then_amf3", 0,
       Cat({Repeat({0x0A, 0, 0, 0, 1}, 200), {0x11}, Repeat({0x09, 0x03, 0x01}, 200)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    protocol::ByteStream stream = StreamOf(c.bytes, c.encoding);
    const Variant value = ReadObjectValue(stream);
    EXPECT_EQ(stream.position(), stream.length());
    EXPECT_LE(Depth(value), kMaxReadDepth);
  }
}

// 0x07 is an inline, externalizable traits header, and 0x4F is a 39-character class name. Every
// 0xFF flag byte has bit 7 set, so the flags continue until the bytes run out. The result is still
// an object, with the stream at its end.
TEST(HostileStreamTest, EndlessFlagBytesEndWithTheStream) {
  const Bytes bytes = Cat(
      {{0x0A, 0x07, 0x4F}, Ascii("flex.messaging.messages.AbstractMessage"), Bytes(100000, 0xFF)});
  protocol::ByteStream stream = StreamOf(bytes, 3);
  EXPECT_EQ(ReadObjectValue(stream).kind(), VariantKind::kObject);
  EXPECT_EQ(stream.position(), stream.length());
}

// Every cut of every vector reads without a crash or a hang and leaves the stream at its
// end: a truncated value always wants more than there is.
TEST(HostileStreamTest, EveryTruncationOfEveryVectorEndsAtTheEnd) {
  for (const auto& v : GoldenReadVectors()) {
    // The switch is global and stays set between reads. It is turned on for annotated vectors only
    // and always reset afterwards, so the next vector and later tests read plain. The cut runs
    // from 0 bytes up to one short of the whole.
    SetAmfTypeAnnotation(v.annotated);
    for (std::size_t cut = 0; cut < v.bytes.size(); ++cut) {
      SCOPED_TRACE(v.name + " cut at " + std::to_string(cut));
      protocol::ByteStream stream = StreamOf(
          Bytes(v.bytes.begin(), v.bytes.begin() + static_cast<std::ptrdiff_t>(cut)), v.encoding);
      ReadObjectValue(stream);
      EXPECT_EQ(stream.position(), stream.length());
    }
    SetAmfTypeAnnotation(false);
  }
}

// A reference costs no copy, as on the wire: a long text referred to a million times
// would otherwise take a million copies.
TEST(HostileStreamTest, ReferencedTextsAndKeysAreShared) {
  // A two-item dense array: 0x06 0x05 is "hi", stored as string reference 0, and 0x06 0x00 refers
  // back to it. Both items must point at one shared text.
  protocol::ByteStream texts = StreamOf({0x09, 0x05, 0x01, 0x06, 0x05, 0x68, 0x69, 0x06, 0x00}, 3);
  const Variant array = ReadObjectValue(texts);
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(array.at(0).text(), "hi");
  EXPECT_EQ(array.at(0).shared_text(), array.at(1).shared_text());

  // These are the same bytes as the traits_and_string_reference vector. The second object's key is
  // string reference 0, so both trees must hold the same key object.
  protocol::ByteStream keys = StreamOf({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01,
                                        0x01, 0x0A, 0x01, 0x00, 0x04, 0x02, 0x01},
                                       3);
  const Variant trees = ReadObjectValue(keys);
  ASSERT_EQ(trees.size(), 2u);
  EXPECT_EQ(trees.at(0).object()->entries().at(0).key, trees.at(1).object()->entries().at(0).key);
}

TEST(HostileStreamTest, TreeInsideItselfIsWrittenOnceThenAsNull) {
  DictionaryTree self;
  // The tree holds itself under "self", so writing must stop on the second visit. The wrapper's
  // content tree holds the wrapper again under "up".
  self.SetTree("self", self);
  DictionaryTree wrapper = NewAnnotated(10, "对象");
  DictionaryTree content;
  content.SetTree("up", wrapper);
  wrapper.SetBool(kDynamicKey, true);
  wrapper.SetTree(kContentKey, content);
  const struct {
    const char* name;
    Variant value;
    int encoding;
    Bytes bytes;
  } cases[] = {
      {"amf3_plain", self.GetDictionaryVariant(), 3,
       Cat({{0x0A, 0x0B, 0x01, 0x09}, Ascii("self"), {0x01, 0x01}})},
      {"amf0_plain", self.GetDictionaryVariant(), 0,
       Cat({{0x03, 0x00, 0x04}, Ascii("self"), {0x05, 0x00, 0x00, 0x09}})},
      {"amf3_annotated", wrapper.GetDictionaryVariant(), 3,
       Cat({{0x0A, 0x0B, 0x01, 0x05}, Ascii("up"), {0x01, 0x01}})},
      {"amf0_annotated", wrapper.GetDictionaryVariant(), 0,
       Cat({{0x03, 0x00, 0x02}, Ascii("up"), {0x05, 0x00, 0x00, 0x09}})},
  };
  // In every case the outer tree is written once, and the inner visit becomes a null: 0x01 in AMF3
  // and 0x05 in AMF0. The annotated wrapper is written as its content, whose "up" leads back to
  // the wrapper being written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.value, c.encoding), c.bytes);
  }
  self.RemoveAllKeys();  // break the cycles so the dictionaries are freed
  content.RemoveAllKeys();
}

TEST(HostileStreamTest, WritingNestsNoDeeperThanTheBound) {
  DictionaryTree root;
  DictionaryTree current = root;
  // The chain is ten levels past the bound. current is rebound to each new child so the next level
  // nests inside it.
  for (int i = 0; i < kMaxWriteDepth + 10; ++i) {
    DictionaryTree child;
    current.SetTree("c", child);
    current = child;
  }
  const auto count = [](const Bytes& bytes, uint8_t marker) {
    return std::count(bytes.begin(), bytes.end(), marker);
  };
  // Object markers; the key "c", nulls and end markers never use these bytes.
  EXPECT_EQ(count(Written(root.GetDictionaryVariant(), 3), 0x0A), kMaxWriteDepth);
  EXPECT_EQ(count(Written(root.GetDictionaryVariant(), 0), 0x03), kMaxWriteDepth);
  // The JSON writer keeps the same bound, with one opening brace per object written.
  const std::string json = root.WriteDictionaryJson();
  EXPECT_EQ(std::count(json.begin(), json.end(), '{'), kMaxWriteDepth);
}

}  // namespace
}  // namespace amf::test
