#include "protocol/frames.h"

#include <algorithm>

namespace protocol {

namespace {

constexpr std::size_t kLengthField = 4;

// An empty buffer that grew past this (a large frame) gives its memory back.
constexpr std::size_t kKeptCapacity = std::size_t{256} << 10;

}  // namespace

void ReceiveBuffer::Append(std::span<const uint8_t> received) {
  if (read_ > 0 && read_ * 2 >= bytes_.size()) DropSpentFront();
  bytes_.insert(bytes_.end(), received.begin(), received.end());
}

void ReceiveBuffer::DropSpentFront() {
  if (read_ == bytes_.size()) {
    if (bytes_.capacity() > kKeptCapacity) {
      clear();
    } else {
      bytes_.clear();
      read_ = 0;
    }
    return;
  }
  // What moves is never more than what was spent since the last move.
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(read_));
  read_ = 0;
}

void ReceiveBuffer::clear() {
  std::vector<uint8_t>().swap(bytes_);
  read_ = 0;
}

bool operator==(const ReceiveBuffer& a, const ReceiveBuffer& b) {
  return std::ranges::equal(a.Unread(), b.Unread());
}

FrameCut CutFrame(ReceiveBuffer& buffer, std::vector<uint8_t>& frame) {
  const std::span<const uint8_t> unread = buffer.Unread();
  if (unread.size() < kLengthField) return FrameCut::kIncomplete;
  const uint32_t raw = static_cast<uint32_t>(unread[0]) | static_cast<uint32_t>(unread[1]) << 8 |
                       static_cast<uint32_t>(unread[2]) << 16 |
                       static_cast<uint32_t>(unread[3]) << 24;
  const auto length = static_cast<int32_t>(raw);
  if (length <= 0) {
    buffer.Consume(kLengthField);
    return FrameCut::kNonPositive;
  }
  // Checked before waiting for the rest, so a damaged length cannot make the buffer grow forever.
  if (length > kMaxFrameLength) return FrameCut::kTooLong;
  const auto size = static_cast<std::size_t>(length);
  if (size > unread.size() - kLengthField) return FrameCut::kIncomplete;
  const std::span<const uint8_t> body = unread.subspan(kLengthField, size);
  frame.assign(body.begin(), body.end());
  buffer.Consume(kLengthField + size);
  return FrameCut::kFrame;
}

}  // namespace protocol
