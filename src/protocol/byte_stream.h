#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace protocol {

// Texts are UTF-8 inside the program, so both helpers move the bytes unchanged.
std::vector<uint8_t> TextToUtf8Bytes(std::string_view text);
// The text ends at the first zero byte.
std::string Utf8BytesToText(std::span<const uint8_t> bytes);

// A growable byte buffer with a read/write position and a byte order. Reads past
// the end never fail: missing bytes read as 0 and the position stops at the end.
// Always 0 <= position() <= length() == the buffer's byte count.
class ByteStream {
 public:
  static constexpr int kBigEndian = 0;
  static constexpr int kLittleEndian = 1;
  static constexpr int kAmf0 = 0;
  static constexpr int kAmf3 = 3;
  // Positions and lengths are ints; a write that would pass this throws std::length_error.
  static constexpr std::size_t kMaxLength = std::numeric_limits<int>::max();
  static constexpr std::size_t kDefaultUncompressLimit = std::size_t{64} << 20;

  // Returns the new position: `position` capped at the length, or 0 when negative.
  int setData(std::vector<uint8_t> bytes, int position = -1);
  std::vector<uint8_t> getData() const { return bytes_; }

  int endian() const { return endian_; }
  int endian(int value);
  int position() const { return position_; }
  // A negative value leaves the position alone.
  int position(int value);
  int length() const { return static_cast<int>(bytes_.size()); }
  int bytesAvailable() const { return length() - position_; }
  int objectEncoding() const { return object_encoding_; }
  int objectEncoding(int value);

  int readByte();
  int readUnsignedByte();
  void writeByte(int value);
  int readShort();
  void writeShort(int value);
  int readUnsignedShort();
  void writeUnsignedShort(int value);
  int32_t readInt();
  void writeInt(int32_t value);
  int64_t readUnsignedInt();
  void writeUnsignedInt(int64_t value);
  int64_t readInt64();
  void writeInt64(int64_t value);
  float readFloat();
  void writeFloat(float value);
  double readDouble();
  void writeDouble(double value);
  bool readBoolean();
  void writeBoolean(bool value);

  // Milliseconds since 1970-01-01 00:00 as a double, no time zone. A value that is not
  // finite or lies beyond +-100,000,000 days reads as an empty DateTime{}.
  platform::DateTime readDate();
  void writeDate(const platform::DateTime& value);

  // Charset "UTF-8" (any case) moves UTF-8 bytes; any other charset means GBK on the wire.
  std::string readMultiByte(int count, std::string_view charset = "GBK");
  void writeMultiByte(std::string_view text, std::string_view charset = "GBK");
  std::string readUTF();
  // A text over 65,535 UTF-8 bytes is cut at the last character boundary that fits,
  // since the 16-bit count would otherwise wrap and break the frame.
  void writeUTF(std::string_view text);
  std::string readUTFBytes(int count);
  void writeUTFBytes(std::string_view text);

  std::vector<uint8_t> readBytes(int count);
  // Over the end the run is appended; inside, the bytes it covers are replaced.
  void writeBytes(std::span<const uint8_t> bytes);
  // Copies from this stream into `target` at `offset` (negative: 0); a count below 1
  // takes all that is available. The target's position is restored and returned.
  int readBytesInto(ByteStream& target, int offset = -1, int count = 0);
  // Copies `count` bytes of `source` from `offset` to here; the source's position is restored.
  void writeBytesFrom(ByteStream& source, int offset = -1, int count = 0);

  // Always least significant byte first, whatever the stream's byte order.
  std::vector<uint8_t> readEndianBytes(int count);
  // `bytes` least significant first; writes nothing when it holds fewer than `count`.
  void writeEndianBytes(std::span<const uint8_t> bytes, int count);

  // Both replace the content by the result and return false, leaving the content empty,
  // on any zlib error. Inflating fails on truncated input, bytes after the end of the
  // zlib stream, or a result larger than `limit`.
  bool uncompress(std::size_t limit = kDefaultUncompressLimit);
  bool compress();

 private:
  void readOrdered(std::span<uint8_t> out);
  uint64_t readLittle(int size);
  void writeLittle(uint64_t value, int size);
  void checkRoom(std::size_t count) const;

  std::vector<uint8_t> bytes_;
  int position_ = 0;
  int endian_ = kBigEndian;
  int object_encoding_ = kAmf3;
};

}  // namespace protocol
