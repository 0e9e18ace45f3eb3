/*
 * Tests ByteStream, a growable byte buffer with a read/write position and a selectable byte order,
 * through its public calls only. The StreamOf, InOrder and BytesOf helpers build streams and
 * expected bytes, and most tables list big-endian bytes once and reverse them for the
 * little-endian run. Reads past the end give zero or empty results and leave the position alone,
 * short integer reads fill the missing bytes with zero, and writes overwrite in place before
 * appending. Further tests cover length-prefixed UTF-8 strings, GBK and UTF-8 multibyte text,
 * copies between streams, zlib compression with a size limit, and dates stored as a double of
 * milliseconds.
 */
#include "protocol/byte_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace platform {
// Readable failure messages for dates.
void PrintTo(const DateTime& t, std::ostream* os) {
  *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
      << t.second;
}
}  // namespace platform

namespace protocol {
namespace {

using Bytes = std::vector<uint8_t>;
// Both byte orders, so each table runs once per order; the trace labels treat a non-zero order as
// little-endian.
constexpr int kOrders[] = {ByteStream::kBigEndian, ByteStream::kLittleEndian};

// Returns a stream over data with the given order and starting position. setData caps the position
// to the data's bounds, as SetDataCapsPosition checks.
ByteStream StreamOf(Bytes data, int endian = ByteStream::kBigEndian, int position = 0) {
  ByteStream s;
  s.endian(endian);
  s.setData(std::move(data), position);
  return s;
}

// Reversing the whole run converts the big-endian bytes of one value of any width into
// little-endian order.
Bytes InOrder(Bytes big_endian, int endian) {
  if (endian == ByteStream::kLittleEndian) std::reverse(big_endian.begin(), big_endian.end());
  return big_endian;
}

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A default stream is empty, big-endian and has object encoding 3, and reading an int from it
// gives 0 without moving the position.
TEST(ByteStreamTest, NewStreamReadsZeroAndStaysAtStart) {
  ByteStream s;
  EXPECT_EQ(s.readInt(), 0);
  EXPECT_EQ(s.position(), 0);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.endian(), ByteStream::kBigEndian);
  EXPECT_EQ(s.objectEncoding(), 3);
}

// setData returns the position it actually applied: 9 on five bytes becomes 5, -1 becomes 0, and
// values in range are kept.
TEST(ByteStreamTest, SetDataCapsPosition) {
  const struct {
    int given;
    int expected;
  } cases[] = {{9, 5}, {-1, 0}, {3, 3}, {5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    ByteStream s;
    EXPECT_EQ(s.setData({1, 2, 3, 4, 5}, c.given), c.expected);
    EXPECT_EQ(s.position(), c.expected);
    EXPECT_EQ(s.length(), 5);
    EXPECT_EQ(s.getData(), (Bytes{1, 2, 3, 4, 5}));
  }
}

// The position setter returns the resulting position. A negative value is ignored, so a stream at
// 2 stays at 2, while 9 on four bytes is capped to 4.
TEST(ByteStreamTest, PositionIgnoresNegativeAndCapsAtLength) {
  const struct {
    int given;
    int expected;
  } cases[] = {{-1, 2}, {9, 4}, {0, 0}, {4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    ByteStream s = StreamOf({1, 2, 3, 4}, ByteStream::kBigEndian, 2);
    EXPECT_EQ(s.position(c.given), c.expected);
  }
}

// Each row first sets little-endian and then applies the given value. Only 1 keeps little-endian,
// and every other value, including 3 and -1, gives 0. Object encoding keeps 0 and turns every
// other value into 3.
TEST(ByteStreamTest, EndianAndObjectEncodingNormaliseValues) {
  const struct {
    int given;
    int endian;
    int encoding;
  } cases[] = {{0, 0, 0}, {1, 1, 3}, {2, 0, 3}, {3, 0, 3}, {-1, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    ByteStream s;
    s.endian(1);
    EXPECT_EQ(s.endian(c.given), c.endian);
    EXPECT_EQ(s.endian(), c.endian);
    EXPECT_EQ(s.objectEncoding(c.given), c.encoding);
    EXPECT_EQ(s.objectEncoding(), c.encoding);
  }
}

// One integer width. write and read adapt the stream's typed calls to int64_t, value is the number
// that is round-tripped, and big_endian holds its expected bytes.
struct IntegerCase {
  const char* name;
  void (*write)(ByteStream&, int64_t);
  int64_t (*read)(ByteStream&);
  int64_t value;
  Bytes big_endian;
};

// The "unsigned short of FF FE" row writes 65534 through writeShort, which gives the same two
// bytes as writing -2, and readUnsignedShort must read them back as 65534.
const IntegerCase kIntegerCases[] = {
    {"byte",
     [](ByteStream& s, int64_t v) { s.writeByte(static_cast<int>(v)); },
     [](ByteStream& s) -> int64_t { return s.readByte(); },
     -2,
     {0xFE}},
    {"unsigned byte",
     [](ByteStream& s, int64_t v) { s.writeByte(static_cast<int>(v)); },
     [](ByteStream& s) -> int64_t { return s.readUnsignedByte(); },
     254,
     {0xFE}},
    {"short",
     [](ByteStream& s, int64_t v) { s.writeShort(static_cast<int>(v)); },
     [](ByteStream& s) -> int64_t { return s.readShort(); },
     -12345,
     {0xCF, 0xC7}},
    {"short -2",
     [](ByteStream& s, int64_t v) { s.writeShort(static_cast<int>(v)); },
     [](ByteStream& s) -> int64_t { return s.readShort(); },
     -2,
     {0xFF, 0xFE}},
    {"unsigned short",
     [](ByteStream& s, int64_t v) { s.writeUnsignedShort(static_cast<int>(v)); },
     [](ByteStream& s) -> int64_t { return s.readUnsignedShort(); },
     0xFEDC,
     {0xFE, 0xDC}},
    {"unsigned short of FF FE",
     [](ByteStream& s, int64_t v) { s.writeShort(static_cast<int>(v)); },
     [](ByteStream& s) -> int64_t { return s.readUnsignedShort(); },
     65534,
     {0xFF, 0xFE}},
    {"int",
     [](ByteStream& s, int64_t v) { s.writeInt(static_cast<int32_t>(v)); },
     [](ByteStream& s) -> int64_t { return s.readInt(); },
     -123456789,
     {0xF8, 0xA4, 0x32, 0xEB}},
    {"unsigned int",
     [](ByteStream& s, int64_t v) { s.writeUnsignedInt(v); },
     [](ByteStream& s) -> int64_t { return s.readUnsignedInt(); },
     4000000000,
     {0xEE, 0x6B, 0x28, 0x00}},
    {"int64",
     [](ByteStream& s, int64_t v) { s.writeInt64(v); },
     [](ByteStream& s) -> int64_t { return s.readInt64(); },
     -1234567890123456789,
     {0xEE, 0xDD, 0xEF, 0x0B, 0x82, 0x16, 0x7E, 0xEB}},
};

// Each case writes the value, checks the bytes and the position, rewinds to 0 and reads it back,
// and the read must consume the whole buffer.
TEST(ByteStreamTest, IntegersInBothByteOrders) {
  for (const auto& c : kIntegerCases) {
    for (int endian : kOrders) {
      SCOPED_TRACE(std::string(c.name) + (endian ? " little" : " big"));
      ByteStream s;
      s.endian(endian);
      c.write(s, c.value);
      const Bytes expected = InOrder(c.big_endian, endian);
      EXPECT_EQ(s.getData(), expected);
      EXPECT_EQ(s.position(), static_cast<int>(expected.size()));
      s.position(0);
      EXPECT_EQ(c.read(s), c.value);
      EXPECT_EQ(s.position(), s.length());
    }
  }
}

// Values wider than the field are cut to its low bits. 0x1FE writes 0xFE, 0x1FFFE writes FF FE, -2
// as an unsigned short writes FF FE, and 0x1EE6B2800 keeps only its low 32 bits.
TEST(ByteStreamTest, WritesKeepOnlyTheLowBits) {
  const struct {
    const char* name;
    void (*write)(ByteStream&);
    Bytes big_endian;
  } cases[] = {
      {"byte", [](ByteStream& s) { s.writeByte(0x1FE); }, {0xFE}},
      {"short", [](ByteStream& s) { s.writeShort(0x1FFFE); }, {0xFF, 0xFE}},
      {"unsigned short", [](ByteStream& s) { s.writeUnsignedShort(-2); }, {0xFF, 0xFE}},
      {"unsigned int",
       [](ByteStream& s) { s.writeUnsignedInt(0x1EE6B2800); },
       {0xEE, 0x6B, 0x28, 0x00}},
  };
  for (const auto& c : cases) {
    for (int endian : kOrders) {
      SCOPED_TRACE(std::string(c.name) + (endian ? " little" : " big"));
      ByteStream s;
      s.endian(endian);
      c.write(s);
      EXPECT_EQ(s.getData(), InOrder(c.big_endian, endian));
    }
  }
}

// The float value is exactly representable as a float, so the narrowing in the write adapter loses
// nothing and the equality check is exact.
TEST(ByteStreamTest, FloatsInBothByteOrders) {
  const struct {
    const char* name;
    void (*write)(ByteStream&, double);
    double (*read)(ByteStream&);
    double value;
    Bytes big_endian;
  } cases[] = {
      {"float",
       [](ByteStream& s, double v) { s.writeFloat(static_cast<float>(v)); },
       [](ByteStream& s) -> double { return s.readFloat(); },
       3.14159274101257324,
       {0x40, 0x49, 0x0F, 0xDB}},
      {"double",
       [](ByteStream& s, double v) { s.writeDouble(v); },
       [](ByteStream& s) { return s.readDouble(); },
       -1234.5678,
       {0xC0, 0x93, 0x4A, 0x45, 0x6D, 0x5C, 0xFA, 0xAD}},
  };
  for (const auto& c : cases) {
    for (int endian : kOrders) {
      SCOPED_TRACE(std::string(c.name) + (endian ? " little" : " big"));
      ByteStream s;
      s.endian(endian);
      c.write(s, c.value);
      EXPECT_EQ(s.getData(), InOrder(c.big_endian, endian));
      s.position(0);
      EXPECT_EQ(c.read(s), c.value);
    }
  }
}

// Reads four bytes when only AA BB remain. Big-endian puts them high, giving 0xAABB0000, and
// little-endian puts them low, giving 0xBBAA. In both orders the position still moves to the end,
// 3.
TEST(ByteStreamTest, ShortReadFillsMissingBytesWithZeroInStreamOrder) {
  const struct {
    int endian;
    int32_t as_int;
    int64_t as_unsigned;
  } cases[] = {
      {ByteStream::kBigEndian, static_cast<int32_t>(0xAABB0000u), 0xAABB0000},
      {ByteStream::kLittleEndian, 0xBBAA, 0xBBAA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endian);
    ByteStream s = StreamOf({0x11, 0xAA, 0xBB}, c.endian, 1);
    EXPECT_EQ(s.readInt(), c.as_int);
    EXPECT_EQ(s.position(), 3);
    s.position(1);
    EXPECT_EQ(s.readUnsignedInt(), c.as_unsigned);
    EXPECT_EQ(s.position(), 3);
  }
}

// Every read at the end of a two-byte stream returns 0, false or an empty result and leaves the
// position at 2. Returning each result as a double lets one table cover every type.
TEST(ByteStreamTest, ReadsAtTheEndGiveZeroAndKeepPosition) {
  const struct {
    const char* name;
    double (*read)(ByteStream&);
  } cases[] = {
      {"byte", [](ByteStream& s) -> double { return s.readByte(); }},
      {"unsigned byte", [](ByteStream& s) -> double { return s.readUnsignedByte(); }},
      {"short", [](ByteStream& s) -> double { return s.readShort(); }},
      {"unsigned short", [](ByteStream& s) -> double { return s.readUnsignedShort(); }},
      {"int", [](ByteStream& s) -> double { return s.readInt(); }},
      {"unsigned int",
       [](ByteStream& s) -> double { return static_cast<double>(s.readUnsignedInt()); }},
      {"int64", [](ByteStream& s) -> double { return static_cast<double>(s.readInt64()); }},
      {"float", [](ByteStream& s) -> double { return s.readFloat(); }},
      {"double", [](ByteStream& s) { return s.readDouble(); }},
      {"boolean", [](ByteStream& s) -> double { return s.readBoolean(); }},
      {"bytes", [](ByteStream& s) -> double { return s.readBytes(4).size(); }},
      {"utf", [](ByteStream& s) -> double { return s.readUTF().size(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream s = StreamOf({7, 8}, ByteStream::kBigEndian, 2);
    EXPECT_EQ(c.read(s), 0.0);
    EXPECT_EQ(s.position(), 2);
    EXPECT_EQ(s.bytesAvailable(), 0);
  }
}

// readBytes returns up to count bytes from the position. From position 1 in four bytes, a count of
// 10 gives the three bytes left, and a count of 0 or less gives nothing and does not move the
// position.
TEST(ByteStreamTest, ReadBytesReturnsWhatIsThere) {
  const struct {
    int count;
    Bytes expected;
  } cases[] = {{2, {2, 3}}, {10, {2, 3, 4}}, {0, {}}, {-3, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ByteStream s = StreamOf({1, 2, 3, 4}, ByteStream::kBigEndian, 1);
    EXPECT_EQ(s.readBytes(c.count), c.expected);
    EXPECT_EQ(s.position(), 1 + static_cast<int>(c.expected.size()));
  }
}

// A write inside the data overwrites one byte and advances the position; the length stays 3.
TEST(ByteStreamTest, WriteByteInsideReplacesWithoutGrowing) {
  ByteStream s = StreamOf({1, 2, 3}, ByteStream::kBigEndian, 1);
  s.writeByte(0xFF);
  EXPECT_EQ(s.getData(), (Bytes{1, 0xFF, 3}));
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(s.position(), 2);
}

// Bytes before the end are overwritten and the rest are appended. At position 2 in four bytes, 9 8
// 7 replaces 3 4 and adds 7, giving length 5. In every row the position ends just after the run.
TEST(ByteStreamTest, WriteBytesReplacesThenAppends) {
  const struct {
    const char* name;
    Bytes initial;
    int position;
    Bytes run;
    Bytes expected;
  } cases[] = {
      {"at the end", {1, 2}, 2, {3, 4}, {1, 2, 3, 4}},
      {"inside", {1, 2, 3, 4}, 1, {9, 8}, {1, 9, 8, 4}},
      {"over the end", {1, 2, 3, 4}, 2, {9, 8, 7}, {1, 2, 9, 8, 7}},
      {"empty run", {1, 2}, 1, {}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream s = StreamOf(c.initial, ByteStream::kBigEndian, c.position);
    s.writeBytes(c.run);
    EXPECT_EQ(s.getData(), c.expected);
    EXPECT_EQ(s.length(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(s.position(), c.position + static_cast<int>(c.run.size()));
  }
}

// In big-endian order readEndianBytes returns the bytes reversed and writeEndianBytes writes the
// first count bytes reversed, so the run is treated as least significant byte first. A run shorter
// than count writes nothing.
TEST(ByteStreamTest, EndianBytesAreLeastSignificantFirst) {
  for (int endian : kOrders) {
    SCOPED_TRACE(endian);
    ByteStream in = StreamOf({1, 2, 3}, endian);
    EXPECT_EQ(in.readEndianBytes(3), InOrder({3, 2, 1}, endian));

    ByteStream out;
    out.endian(endian);
    out.writeEndianBytes(Bytes{1, 2, 3}, 2);
    EXPECT_EQ(out.getData(), InOrder({2, 1}, endian));
    out.writeEndianBytes(Bytes{1, 2}, 3);  // too short: nothing
    EXPECT_EQ(out.length(), 2);
    EXPECT_EQ(out.position(), 2);
  }
}

// Any non-zero byte reads as true, and writeBoolean produces 1 and 0.
TEST(ByteStreamTest, BooleanIsAnyNonZeroByte) {
  const struct {
    uint8_t byte;
    bool expected;
  } cases[] = {{0, false}, {1, true}, {2, true}, {0xFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    ByteStream s = StreamOf({c.byte});
    EXPECT_EQ(s.readBoolean(), c.expected);
  }
  ByteStream out;
  out.writeBoolean(true);
  out.writeBoolean(false);
  EXPECT_EQ(out.getData(), (Bytes{1, 0}));
}

// A string is a two-byte count in the stream's order followed by the raw UTF-8 bytes. 中文 is six
// bytes, so the count is 6, and an empty string is just a zero count.
TEST(ByteStreamTest, UtfCarriesUtf8BytesBehindACount) {
  const struct {
    std::string text;
    int endian;
    Bytes wire;
  } cases[] = {
      {"", ByteStream::kBigEndian, {0, 0}},
      {"", ByteStream::kLittleEndian, {0, 0}},
      {"中文", ByteStream::kBigEndian, {0x00, 0x06, 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}},
      {"中文", ByteStream::kLittleEndian, {0x06, 0x00, 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.endian ? " little" : " big"));
    ByteStream s;
    s.endian(c.endian);
    s.writeUTF(c.text);
    EXPECT_EQ(s.getData(), c.wire);
    s.position(0);
    EXPECT_EQ(s.readUTF(), c.text);
    EXPECT_EQ(s.position(), s.length());
  }
}

// The count holds at most 65535, so longer text is cut, and in these rows never inside a
// character. After 65533 ASCII bytes, a three-byte character would end at 65536, so it is dropped
// and 65533 bytes are kept. A character that ends exactly at 65535 is kept, and the b after it is
// dropped.
TEST(ByteStreamTest, OverlongUtfIsCutAtACharacterBoundary) {
  const std::string kWide = "中";  // three UTF-8 bytes
  const struct {
    const char* name;
    std::string text;
    std::size_t kept;
  } cases[] = {
      {"exactly the maximum", std::string(65535, 'a'), 65535},
      {"one byte over", std::string(65536, 'a'), 65535},
      {"wide character across the limit", std::string(65533, 'a') + kWide, 65533},
      {"wide character ending at the limit", std::string(65532, 'a') + kWide + "b", 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream s;
    s.writeUTF(c.text);
    EXPECT_EQ(s.length(), static_cast<int>(2 + c.kept));
    s.position(0);
    EXPECT_EQ(s.readUTF(), c.text.substr(0, c.kept));
    EXPECT_EQ(s.bytesAvailable(), 0);
  }
}

// readUTFBytes consumes count bytes, capped at what is left, but the text stops at the first zero
// byte. For example, a 0 b with count 3 gives "a" and position 3. A count of 0 or less reads
// nothing.
TEST(ByteStreamTest, UtfBytesEndAtFirstZeroButConsumeTheCount) {
  const struct {
    Bytes data;
    int count;
    std::string text;
    int position;
  } cases[] = {
      {{'a', 0, 'b'}, 3, "a", 3},
      {{'a', 'b'}, 10, "ab", 2},
      {{'a', 'b'}, 0, "", 0},
      {{'a', 'b'}, -1, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ByteStream s = StreamOf(c.data);
    EXPECT_EQ(s.readUTFBytes(c.count), c.text);
    EXPECT_EQ(s.position(), c.position);
  }
}

// TextToUtf8Bytes copies the bytes unchanged, and Utf8BytesToText also stops at the first zero
// byte.
TEST(ByteStreamTest, Utf8HelpersMoveBytesUnchanged) {
  EXPECT_EQ(TextToUtf8Bytes("中a"), (Bytes{0xE4, 0xB8, 0xAD, 'a'}));
  EXPECT_EQ(Utf8BytesToText(Bytes{0xE4, 0xB8, 0xAD, 0, 'a'}), "中");
  EXPECT_EQ(Utf8BytesToText(Bytes{'x', 'y'}), "xy");
}

// Charset names are compared without regard to case. Both spellings of UTF-8 give UTF-8 bytes,
// while GBK, gbk and gb2312 all give the same GBK bytes.
TEST(ByteStreamTest, MultiByteUsesGbkUnlessUtf8IsNamed) {
  const Bytes kGbk = {0xD6, 0xD0, 0xCE, 0xC4};
  const Bytes kUtf8 = {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87};
  const struct {
    const char* charset;
    Bytes wire;
  } cases[] = {{"GBK", kGbk}, {"gbk", kGbk}, {"gb2312", kGbk}, {"UTF-8", kUtf8}, {"utf-8", kUtf8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    ByteStream s;
    s.writeMultiByte("中文", c.charset);
    EXPECT_EQ(s.getData(), c.wire);
    s.position(0);
    EXPECT_EQ(s.readMultiByte(static_cast<int>(c.wire.size()), c.charset), "中文");
    EXPECT_EQ(s.bytesAvailable(), 0);
  }
}

// Without a charset, both writing and reading use GBK.
TEST(ByteStreamTest, MultiByteDefaultsToGbk) {
  ByteStream s;
  s.writeMultiByte("中文");
  EXPECT_EQ(s.getData(), (Bytes{0xD6, 0xD0, 0xCE, 0xC4}));
  s.position(0);
  EXPECT_EQ(s.readMultiByte(4), "中文");
}

// readBytesInto copies from the source's position into the target starting at offset, then puts
// the target's position back to 3. A negative offset counts as 0, a count of 0 or less takes
// everything left (four bytes here), a larger count is capped, and an offset past the target's end
// appends.
TEST(ByteStreamTest, ReadBytesIntoWritesAtOffsetAndRestoresTarget) {
  const struct {
    const char* name;
    int offset;
    int count;
    Bytes target;
  } cases[] = {
      {"count at offset", 1, 2, {0xA, 3, 4, 0xD}},
      {"everything at the start", -1, 0, {3, 4, 5, 6}},
      {"count past what is left", 3, 10, {0xA, 0xB, 0xC, 3, 4, 5, 6}},
      {"offset past the end appends", 9, -5, {0xA, 0xB, 0xC, 0xD, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream source = StreamOf({1, 2, 3, 4, 5, 6}, ByteStream::kBigEndian, 2);
    ByteStream target = StreamOf({0xA, 0xB, 0xC, 0xD}, ByteStream::kBigEndian, 3);
    EXPECT_EQ(source.readBytesInto(target, c.offset, c.count), 3);
    EXPECT_EQ(target.getData(), c.target);
    EXPECT_EQ(target.position(), 3);
    // Works out the copy size: a positive count is capped at the four bytes after position 2, and
    // a count of 0 or less copies all four.
    const int copied = std::min(c.count > 0 ? c.count : 4, 4);
    EXPECT_EQ(source.position(), 2 + copied);
  }
}

// writeBytesFrom copies the source's bytes from offset for count bytes into this stream at its
// position, and leaves the source's position and data unchanged. Offset -1 acts as 0 and count 0
// means everything, so 1 to 6 overwrite B and append. An offset past the source's end copies
// nothing.
TEST(ByteStreamTest, WriteBytesFromReadsAtOffsetAndRestoresSource) {
  const struct {
    const char* name;
    int offset;
    int count;
    Bytes here;
    int position;
  } cases[] = {
      {"count at offset", 2, 3, {0xA, 3, 4, 5}, 4},
      {"everything from the start", -1, 0, {0xA, 1, 2, 3, 4, 5, 6}, 7},
      {"count past the end", 4, 10, {0xA, 5, 6}, 3},
      {"offset past the end", 9, 2, {0xA, 0xB}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream source = StreamOf({1, 2, 3, 4, 5, 6}, ByteStream::kBigEndian, 5);
    ByteStream here = StreamOf({0xA, 0xB}, ByteStream::kBigEndian, 1);
    here.writeBytesFrom(source, c.offset, c.count);
    EXPECT_EQ(here.getData(), c.here);
    EXPECT_EQ(here.position(), c.position);
    EXPECT_EQ(source.position(), 5);
    EXPECT_EQ(source.getData(), (Bytes{1, 2, 3, 4, 5, 6}));
  }
}

// The fixed seed makes the random bytes the same on every run.
Bytes RandomBytes(std::size_t size) {
  std::mt19937 engine(12345);
  Bytes data(size);
  for (auto& b : data) b = static_cast<uint8_t>(engine());
  return data;
}

// Returns the packed bytes; a failed compress is recorded as a test failure, but the test keeps
// running.
Bytes Compressed(Bytes data) {
  ByteStream s = StreamOf(std::move(data));
  EXPECT_TRUE(s.compress());
  return s.getData();
}

// After compress the position is at the end of the packed data, and after uncompress it is back at
// 0.
TEST(ByteStreamTest, CompressRoundTrips) {
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"text", BytesOf("hello hello hello hello")},
      // Over two 256 KiB chunks both ways, since random bytes do not shrink.
      {"several chunks", RandomBytes(600000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream s = StreamOf(c.data);
    ASSERT_TRUE(s.compress());
    const Bytes packed = s.getData();
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);  // zlib header: deflate, 32 KiB window
    EXPECT_EQ(packed[1], 0x9C);  // default level
    EXPECT_EQ(s.position(), s.length());
    ASSERT_TRUE(s.uncompress());
    EXPECT_EQ(s.getData(), c.data);
    EXPECT_EQ(s.position(), 0);
  }
}

// Each damaged input must make uncompress fail and leave an empty stream at position 0, even
// though the stream starts at its end. Extra bytes after a complete zlib stream also count as
// damage.
TEST(ByteStreamTest, UncompressOfDamagedDataEmptiesTheStream) {
  const Bytes good = Compressed(BytesOf("hello hello hello hello"));
  const Bytes half(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  const Bytes no_checksum(good.begin(), good.end() - 4);
  Bytes trailing = good;
  trailing.push_back(0);
  Bytes bad_checksum = good;
  bad_checksum.back() ^= 0x01;
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"garbage", BytesOf("not zlib at all")},
      {"truncated in the middle", half},
      {"checksum missing", no_checksum},
      {"checksum wrong", bad_checksum},
      {"bytes after the end", trailing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream s = StreamOf(c.data, ByteStream::kBigEndian, static_cast<int>(c.data.size()));
    EXPECT_FALSE(s.uncompress());
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.position(), 0);
  }
}

// The limit is the largest decompressed size accepted. Exactly the size passes, while even one
// byte less fails and leaves the stream empty.
TEST(ByteStreamTest, UncompressStopsAtTheLimit) {
  const struct {
    std::size_t size;
    std::size_t limit;
    bool ok;
  } cases[] = {
      {1000, 1000, true},      {1000, 999, false},    {300000, 300000, true},
      {300000, 299999, false}, {300000, 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " within " << c.limit);
    const Bytes data(c.size, 'z');
    ByteStream s = StreamOf(Compressed(data));
    EXPECT_EQ(s.uncompress(c.limit), c.ok);
    EXPECT_EQ(s.getData(), c.ok ? data : Bytes{});
  }
}

// The date is stored as the double of the millisecond count given beside the bytes, so both orders
// must match the reversed golden bytes and read back the same date.
TEST(ByteStreamTest, DateGoldenBytes) {
  const platform::DateTime date{2015, 2, 27, 12, 34, 56};
  const Bytes big_endian = {0x42, 0x74, 0xBC, 0xB0, 0x85, 0x58, 0x00, 0x00};  // 1425040496000 ms
  for (int endian : kOrders) {
    SCOPED_TRACE(endian);
    ByteStream s;
    s.endian(endian);
    s.writeDate(date);
    EXPECT_EQ(s.getData(), InOrder(big_endian, endian));
    s.position(0);
    EXPECT_EQ(s.readDate(), date);
  }
}

// The round trips include dates before 1970, year 1, year 9999, a leap day, and one second past
// the signed 32-bit seconds limit.
TEST(ByteStreamTest, DateRoundTrips) {
  const platform::DateTime cases[] = {
      {1970, 1, 1, 0, 0, 0},    {1969, 12, 31, 23, 59, 59}, {1899, 12, 30, 0, 0, 0},
      {2038, 1, 19, 3, 14, 8},  {9999, 12, 31, 23, 59, 59}, {1, 1, 1, 0, 0, 0},
      {2024, 2, 29, 12, 0, 30},
  };
  for (const auto& date : cases) {
    SCOPED_TRACE(testing::PrintToString(date));
    ByteStream s;
    s.writeDate(date);
    s.position(0);
    EXPECT_EQ(s.readDate(), date);
  }
}

// Reads raw doubles as dates, rounding to the nearest second. 1400 ms gives 00:00:01, two days
// minus 500.4 ms rounds to one second before midnight, and 86399600 rounds into the next day. Plus
// and minus 8.64e15 ms are still accepted, while anything beyond them, NaN or infinity gives the
// empty DateTime. In every case the read consumes 8 bytes.
TEST(ByteStreamTest, DateFromMilliseconds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double ms;
    platform::DateTime expected;
  } cases[] = {
      {1400, {1970, 1, 1, 0, 0, 1}},
      {-1000, {1969, 12, 31, 23, 59, 59}},
      {-86400000.0 * 2 - 500.4, {1969, 12, 29, 23, 59, 59}},
      {86399600, {1970, 1, 2, 0, 0, 0}},  // rounds up into the next day
      {8.64e15, {275760, 9, 13, 0, 0, 0}},
      {-8.64e15, {-271821, 4, 20, 0, 0, 0}},
      // Not a date: the empty date, without undefined conversions.
      {std::nan(""), {}},
      {kInf, {}},
      {-kInf, {}},
      {8.64e15 + 1, {}},
      {1e300, {}},
      {-1e300, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    ByteStream s;
    s.writeDouble(c.ms);
    s.position(0);
    EXPECT_EQ(s.readDate(), c.expected);
    EXPECT_EQ(s.position(), 8);
  }
}

}  // namespace
}  // namespace protocol
