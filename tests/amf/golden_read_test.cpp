/*
 * Reads every golden vector back through ReadObjectValue and compares it deeply with its expected
 * value. It then checks reading edge cases: the all-ones U29 in unsigned and signed form, starting
 * and stopping at stream positions, empty streams, little-endian doubles, and an unknown AMF3 type
 * byte.
 */
#include <gtest/gtest.h>

#include "amf/amf3_codec.h"
#include "amf/object_stream.h"
#include "golden_vectors.h"

namespace amf::test {
namespace {

TEST(GoldenReadTest, EveryVectorReadsAsWrittenAndEndsBehindIt) {
  for (const auto& v : GoldenReadVectors()) {
    SCOPED_TRACE(v.name);
    // The annotation switch is global. It is set for each vector and turned off right after the
    // read, before any check, so no vector leaves it on for the next one or for other tests.
    SetAmfTypeAnnotation(v.annotated);
    protocol::ByteStream stream = StreamOf(v.bytes, v.encoding);
    const Variant value = ReadObjectValue(stream);
    SetAmfTypeAnnotation(false);
    EXPECT_TRUE(SameValue(value, v.expected))
        << "got " << Describe(value) << "\nwant " << Describe(v.expected);
    // Position equal to length shows the reader consumed every byte of the vector.
    EXPECT_EQ(stream.position(), stream.length());
  }
}

TEST(GoldenReadTest, AllOnesU29IsLargestUnsignedAndMinusOneSigned) {
  Amf3Codec codec;
  // Each form gets its own stream because a read advances the position. Four 0xFF bytes give 2^29
  // - 1 = 536870911 unsigned, and the same 29 bits read as signed give -1.
  protocol::ByteStream unsigned_form = StreamOf({0xFF, 0xFF, 0xFF, 0xFF}, 3);
  EXPECT_EQ(codec.ReadU29(unsigned_form), 536870911);
  protocol::ByteStream signed_form = StreamOf({0xFF, 0xFF, 0xFF, 0xFF}, 3);
  EXPECT_EQ(codec.ReadInteger(signed_form), -1);
}

TEST(GoldenReadTest, ReadStartsAtThePositionAndStopsBehindTheValue) {
  // Two AMF3 values back to back, the first preceded by one foreign byte.
  protocol::ByteStream stream = StreamOf({0xEE, 0x04, 0x05, 0x06, 0x03, 0x61}, 3);
  stream.position(1);
  EXPECT_TRUE(SameValue(ReadObjectValue(stream), Num(5)));
  EXPECT_EQ(stream.position(), 3);
  EXPECT_TRUE(SameValue(ReadObjectValue(stream), Txt("a")));
  EXPECT_EQ(stream.position(), 6);
  EXPECT_EQ(ReadObjectValue(stream).kind(), VariantKind::kEmpty);
  EXPECT_EQ(stream.position(), 6);
}

TEST(GoldenReadTest, EmptyStreamReadsEmptyInBothEncodings) {
  for (const int encoding : {0, 3}) {
    protocol::ByteStream stream = StreamOf({}, encoding);
    EXPECT_EQ(ReadObjectValue(stream).kind(), VariantKind::kEmpty);
    EXPECT_EQ(stream.position(), 0);
  }
}

TEST(GoldenReadTest, DoublesFollowTheStreamByteOrder) {
  const struct {
    int encoding;
    Bytes bytes;
  } cases[] = {
      {0, {0x00, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
      {3, {0x05, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    protocol::ByteStream stream =
        StreamOf(c.bytes, c.encoding, protocol::ByteStream::kLittleEndian);
    EXPECT_TRUE(SameValue(ReadObjectValue(stream), Num(0.5)));
  }
}

TEST(GoldenReadTest, UnknownAmf3TypeByteStopsRightBehindIt) {
  // Only the type byte is consumed; the two bytes after it stay unread.
  protocol::ByteStream stream = StreamOf({0x12, 0x04, 0x05}, 3);
  EXPECT_EQ(ReadObjectValue(stream).kind(), VariantKind::kEmpty);
  EXPECT_EQ(stream.position(), 1);
}

}  // namespace
}  // namespace amf::test
