#include "protocol/frames.h"

namespace protocol {

namespace {

constexpr std::size_t kLengthField = 4;

}  // namespace

FrameCut CutFrame(std::vector<uint8_t>& buffer, std::vector<uint8_t>& frame) {
  if (buffer.size() < kLengthField) return FrameCut::kIncomplete;
  const uint32_t raw = static_cast<uint32_t>(buffer[0]) | static_cast<uint32_t>(buffer[1]) << 8 |
                       static_cast<uint32_t>(buffer[2]) << 16 |
                       static_cast<uint32_t>(buffer[3]) << 24;
  const auto length = static_cast<int32_t>(raw);
  if (length <= 0) {
    buffer.erase(buffer.begin(), buffer.begin() + kLengthField);
    return FrameCut::kNonPositive;
  }
  // Checked before waiting for the rest, so a damaged length cannot make the buffer grow forever.
  if (length > kMaxFrameLength) return FrameCut::kTooLong;
  const auto size = static_cast<std::size_t>(length);
  if (size > buffer.size() - kLengthField) return FrameCut::kIncomplete;
  const auto begin = buffer.begin() + kLengthField;
  const auto end = begin + static_cast<std::ptrdiff_t>(size);
  frame.assign(begin, end);
  buffer.erase(buffer.begin(), end);
  return FrameCut::kFrame;
}

}  // namespace protocol
