/*
 * Implements ByteStream, a growable byte buffer with one position used for both reading and
 * writing. Reads of numbers go through readOrdered and readLittle, which collect the bytes least
 * significant first and then cast the result. Writes go through writeLittle and writeEndianBytes
 * to writeByte, or through writeBytes, and both paths call checkRoom before changing anything.
 * Text in UTF-8 passes through unchanged, while any other charset is converted with the platform
 * GBK functions. compress and uncompress replace the whole content using the zlib helpers below,
 * which build their output one bounded chunk at a time.
 */
#include "protocol/byte_stream.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/text_encoding.h"

namespace protocol {

namespace {

// Output room for each zlib call (256 KiB); Pump reuses the same chunk for every call.
constexpr std::size_t kZlibChunk = 262144;
// Window bits of 15 select the zlib wrapper (header and checksum), not raw deflate or gzip.
constexpr int kZlibWindowBits = 15;
constexpr int kZlibMemoryLevel = 8;
// The largest count that readUTF/writeUTF's 16-bit length prefix can hold.
constexpr std::size_t kMaxUtfLength = 65535;
constexpr double kMsPerDay = 86400000.0;
// The widest range a script date allows: +-100,000,000 days.
constexpr double kMaxDateMs = 8.64e15;

// A view over the text's own bytes with nothing copied, so the text must outlive the span.
std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Only ASCII letters are folded to upper case, and the lengths must match: "utf-8" matches, but
// "UTF8" and "UTF-8 " do not.
bool IsUtf8Charset(std::string_view charset) {
  constexpr std::string_view kUtf8 = "UTF-8";
  return std::ranges::equal(charset, kUtf8, [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  });
}

// Releases the zlib state on every return path of Inflate, including the early nullopt returns.
struct InflateEnd {
  z_stream& stream;
  ~InflateEnd() { inflateEnd(&stream); }
};

struct DeflateEnd {
  z_stream& stream;
  ~DeflateEnd() { deflateEnd(&stream); }
};

// Returned by Pump when the output would pass its limit; zlib's own codes are -6..2.
constexpr int kPastLimit = -100;

// One zlib call into the reused chunk, whose output is then appended to `out`. The output
// grows chunk by chunk, so a hostile stream cannot make us reserve the size it claims.
template <typename Call>
int Pump(z_stream& stream, std::vector<uint8_t>& chunk, std::vector<uint8_t>& out,
         std::size_t limit, Call call) {
  stream.next_out = chunk.data();
  stream.avail_out = static_cast<uInt>(chunk.size());
  const int rc = call();
  const std::size_t produced = chunk.size() - stream.avail_out;
  // limit - out.size() cannot wrap, because out only grows while produced fits the remaining room.
  // Example: with limit 100, out.size() 90 and produced 20, the call gives kPastLimit and those 20
  // bytes are dropped.
  if (produced > limit - out.size()) return kPastLimit;
  out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
  return rc;
}

// Z_BUF_ERROR counts as a failure here, which is what makes a truncated stream fail in Inflate.
bool Failed(int rc) { return rc != Z_OK && rc != Z_STREAM_END; }

std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> input, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, kZlibWindowBits) != Z_OK) return std::nullopt;
  InflateEnd end{stream};
  stream.next_in = input.data();
  stream.avail_in = static_cast<uInt>(input.size());
  std::vector<uint8_t> chunk(kZlibChunk);
  std::vector<uint8_t> out;
  // A truncated stream ends in Z_BUF_ERROR once zlib can make no more progress.
  for (int rc = Z_OK; rc != Z_STREAM_END;) {
    rc = Pump(stream, chunk, out, limit, [&] { return inflate(&stream, Z_NO_FLUSH); });
    if (Failed(rc)) return std::nullopt;
  }
  // Dropping bytes after the end would lose data unnoticed; treat the content as damaged.
  if (stream.avail_in != 0) return std::nullopt;
  return out;
}

std::optional<std::vector<uint8_t>> Deflate(std::span<const uint8_t> input, std::size_t limit) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kZlibWindowBits, kZlibMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  DeflateEnd end{stream};
  stream.next_in = input.data();
  stream.avail_in = static_cast<uInt>(input.size());
  std::vector<uint8_t> chunk(kZlibChunk);
  std::vector<uint8_t> out;
  // First hands zlib all the input without flushing; the Z_FINISH loop after it drains the rest
  // until Z_STREAM_END.
  while (stream.avail_in > 0) {
    const int rc = Pump(stream, chunk, out, limit, [&] { return deflate(&stream, Z_NO_FLUSH); });
    if (Failed(rc)) return std::nullopt;
  }
  for (int rc = Z_OK; rc != Z_STREAM_END;) {
    rc = Pump(stream, chunk, out, limit, [&] { return deflate(&stream, Z_FINISH); });
    if (Failed(rc)) return std::nullopt;
  }
  return out;
}

}  // namespace

std::vector<uint8_t> TextToUtf8Bytes(std::string_view text) {
  const auto bytes = AsBytes(text);
  return {bytes.begin(), bytes.end()};
}

std::string Utf8BytesToText(std::span<const uint8_t> bytes) {
  // Without a zero byte, the whole span becomes the text.
  const auto end = std::ranges::find(bytes, uint8_t{0});
  return {bytes.begin(), end};
}

int ByteStream::setData(std::vector<uint8_t> bytes, int position) {
  // The size check comes before the move, so on a throw the old content and position are kept.
  if (bytes.size() > kMaxLength) throw std::length_error("ByteStream content too large");
  bytes_ = std::move(bytes);
  // The default of -1 puts the position at 0.
  position_ = position < 0 ? 0 : std::min(position, length());
  return position_;
}

int ByteStream::endian(int value) {
  // Any value other than kLittleEndian selects big-endian order.
  endian_ = value == kLittleEndian ? kLittleEndian : kBigEndian;
  return endian_;
}

int ByteStream::position(int value) {
  if (value >= 0) position_ = std::min(value, length());
  return position_;
}

int ByteStream::objectEncoding(int value) {
  object_encoding_ = value == kAmf0 ? kAmf0 : kAmf3;
  return object_encoding_;
}

void ByteStream::checkRoom(std::size_t count) const {
  // Written as a subtraction so that position_ + count cannot overflow; position_ never exceeds
  // kMaxLength.
  if (count > kMaxLength - static_cast<std::size_t>(position_)) {
    throw std::length_error("ByteStream would pass its maximum length");
  }
}

int ByteStream::readUnsignedByte() {
  // Past the end the read gives 0 and the position does not move.
  if (position_ >= length()) return 0;
  return bytes_[static_cast<std::size_t>(position_++)];
}

int ByteStream::readByte() {
  const int value = readUnsignedByte();
  // Example: byte 0xFF reads as 255, so the result is -1.
  return value >= 128 ? value - 256 : value;
}

void ByteStream::writeByte(int value) {
  checkRoom(1);
  const auto byte = static_cast<uint8_t>(value);
  // At the end the byte is appended; inside the buffer it overwrites the byte already there.
  if (position_ == length()) {
    bytes_.push_back(byte);
  } else {
    bytes_[static_cast<std::size_t>(position_)] = byte;
  }
  ++position_;
}

void ByteStream::readOrdered(std::span<uint8_t> out) {
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto byte = static_cast<uint8_t>(readUnsignedByte());
    // out[0] always ends up least significant. Example: with big-endian order and bytes 12 34 on
    // the wire, out becomes {0x34, 0x12}.
    out[endian_ == kLittleEndian ? i : n - 1 - i] = byte;
  }
}

std::vector<uint8_t> ByteStream::readEndianBytes(int count) {
  if (count <= 0) return {};
  std::vector<uint8_t> out(static_cast<std::size_t>(count));
  readOrdered(out);
  return out;
}

void ByteStream::writeEndianBytes(std::span<const uint8_t> bytes, int count) {
  // In big-endian order bytes[count-1] is written first.
  if (count <= 0 || bytes.size() < static_cast<std::size_t>(count)) return;
  for (int i = 0; i < count; ++i) {
    writeByte(bytes[static_cast<std::size_t>(endian_ == kLittleEndian ? i : count - 1 - i)]);
  }
}

uint64_t ByteStream::readLittle(int size) {
  std::array<uint8_t, 8> bytes{};
  // size must be 8 or less; the callers pass only 2, 4 or 8. Example: {0x34, 0x12} assembles to
  // 0x1234.
  readOrdered(std::span(bytes).first(static_cast<std::size_t>(size)));
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
  return value;
}

void ByteStream::writeLittle(uint64_t value, int size) {
  std::array<uint8_t, 8> bytes{};
  // All eight bytes are filled, and writeEndianBytes takes only the low `size` of them, so
  // writeShort(0x12345) writes 0x2345.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  writeEndianBytes(bytes, size);
}

// The cast through int16_t sign-extends the value: 0xFFFF gives -1 here but 65535 from
// readUnsignedShort.
int ByteStream::readShort() { return static_cast<int16_t>(readLittle(2)); }
void ByteStream::writeShort(int value) { writeLittle(static_cast<uint64_t>(value), 2); }
int ByteStream::readUnsignedShort() { return static_cast<int>(readLittle(2)); }
void ByteStream::writeUnsignedShort(int value) { writeLittle(static_cast<uint64_t>(value), 2); }
int32_t ByteStream::readInt() { return static_cast<int32_t>(readLittle(4)); }
void ByteStream::writeInt(int32_t value) { writeLittle(static_cast<uint64_t>(value), 4); }
// The result is int64_t so that values up to 4294967295 stay positive.
int64_t ByteStream::readUnsignedInt() { return static_cast<int64_t>(readLittle(4)); }
void ByteStream::writeUnsignedInt(int64_t value) { writeLittle(static_cast<uint64_t>(value), 4); }
int64_t ByteStream::readInt64() { return static_cast<int64_t>(readLittle(8)); }
void ByteStream::writeInt64(int64_t value) { writeLittle(static_cast<uint64_t>(value), 8); }

// The IEEE bit pattern is reinterpreted as it stands; no numeric conversion takes place.
float ByteStream::readFloat() { return std::bit_cast<float>(static_cast<uint32_t>(readLittle(4))); }

void ByteStream::writeFloat(float value) { writeLittle(std::bit_cast<uint32_t>(value), 4); }
double ByteStream::readDouble() { return std::bit_cast<double>(readLittle(8)); }
void ByteStream::writeDouble(double value) { writeLittle(std::bit_cast<uint64_t>(value), 8); }
bool ByteStream::readBoolean() { return readUnsignedByte() != 0; }
void ByteStream::writeBoolean(bool value) { writeByte(value ? 1 : 0); }

platform::DateTime ByteStream::readDate() {
  const double ms = readDouble();
  // Out of range, the day count would not fit the integers below.
  if (!std::isfinite(ms) || std::fabs(ms) > kMaxDateMs) return platform::DateTime{};
  // fmod keeps the sign of ms. Example: 90061000 gives rest 3661000 and days 1, so 90061 seconds.
  // For -1000, rest is -1000 and days 0, so -1 second.
  const double rest = std::fmod(ms, kMsPerDay);
  // Exact: ms - rest is a whole multiple of a day below 2^53.
  const auto days = static_cast<int64_t>((ms - rest) / kMsPerDay);
  return platform::FromSecondsSinceEpoch(days * 86400 + std::llround(rest / 1000.0));
}

void ByteStream::writeDate(const platform::DateTime& value) {
  const auto days =
      static_cast<double>(platform::DaysFromCivil(value.year, value.month, value.day));
  // In doubles, so odd field values cannot overflow an int.
  const double seconds = value.hour * 3600.0 + value.minute * 60.0 + value.second;
  // The value is counted from the epoch with no time-zone shift, matching readDate.
  writeDouble(days * kMsPerDay + seconds * 1000.0);
}

std::string ByteStream::readMultiByte(int count, std::string_view charset) {
  // Either way, `count` bytes are consumed, even when the UTF-8 text stops at an earlier zero
  // byte.
  if (IsUtf8Charset(charset)) return readUTFBytes(count);
  const auto bytes = readBytes(count);
  return platform::GbkToUtf8(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ByteStream::writeMultiByte(std::string_view text, std::string_view charset) {
  if (IsUtf8Charset(charset)) {
    writeUTFBytes(text);
    return;
  }
  // Characters that GBK lacks are written as '?'.
  writeBytes(AsBytes(platform::Utf8ToGbk(text)));
}

// The 16-bit length prefix is read in the stream's byte order.
std::string ByteStream::readUTF() { return readUTFBytes(readUnsignedShort()); }

void ByteStream::writeUTF(std::string_view text) {
  std::size_t size = text.size();
  if (size > kMaxUtfLength) {
    size = kMaxUtfLength;
    // Back off continuation bytes so no character is split.
    while (size > 0 && (static_cast<uint8_t>(text[size]) & 0xC0) == 0x80) --size;
  }
  writeUnsignedShort(static_cast<int>(size));
  writeBytes(AsBytes(text.substr(0, size)));
}

std::string ByteStream::readUTFBytes(int count) {
  // A count below 1 consumes nothing.
  if (count < 1) return {};
  return Utf8BytesToText(readBytes(count));
}

void ByteStream::writeUTFBytes(std::string_view text) { writeBytes(AsBytes(text)); }

std::vector<uint8_t> ByteStream::readBytes(int count) {
  if (count <= 0) return {};
  // The count is capped at the bytes available, and the position advances only by that many.
  const int taken = std::min(count, bytesAvailable());
  const auto begin = bytes_.begin() + position_;
  std::vector<uint8_t> out(begin, begin + taken);
  position_ += taken;
  return out;
}

void ByteStream::writeBytes(std::span<const uint8_t> bytes) {
  checkRoom(bytes.size());
  const std::size_t at = static_cast<std::size_t>(position_);
  // Example: with length 10, position 8 and 5 new bytes, 2 bytes are replaced and 3 appended,
  // leaving length 13 and position 13.
  const std::size_t replaced = std::min(bytes.size(), bytes_.size() - at);
  std::copy_n(bytes.begin(), replaced, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  bytes_.insert(bytes_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(replaced), bytes.end());
  position_ += static_cast<int>(bytes.size());
}

int ByteStream::readBytesInto(ByteStream& target, int offset, int count) {
  const int saved = target.position();
  // target.position() caps the offset at the target's length, so the copy lands inside or right at
  // its end. This stream's own position still advances by the bytes read.
  target.position(std::max(offset, 0));
  // The copy is taken before writing, so target may be this stream.
  const auto run = readBytes(count <= 0 ? bytesAvailable() : count);
  target.writeBytes(run);
  return target.position(saved);
}

void ByteStream::writeBytesFrom(ByteStream& source, int offset, int count) {
  const int saved = source.position();
  source.position(std::max(offset, 0));
  // Reads from `offset` to the source's end when count is below 1.
  const auto run = source.readBytes(count < 1 ? source.bytesAvailable() : count);
  writeBytes(run);
  source.position(saved);
}

bool ByteStream::uncompress(std::size_t limit) {
  // Capping the limit at kMaxLength keeps the result within int positions and lengths; the
  // position is reset to 0 for reading.
  auto result = Inflate(bytes_, std::min(limit, kMaxLength));
  bytes_ = result ? std::move(*result) : std::vector<uint8_t>{};
  position_ = 0;
  return result.has_value();
}

bool ByteStream::compress() {
  auto result = Deflate(bytes_, kMaxLength);
  bytes_ = result ? std::move(*result) : std::vector<uint8_t>{};
  // The position is left at the end of the compressed bytes.
  position_ = length();
  return result.has_value();
}

}  // namespace protocol
