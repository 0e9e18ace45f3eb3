#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace protocol {

// No answer of the game is anywhere near this; a longer length is taken as damage.
inline constexpr int32_t kMaxFrameLength = 16 * 1024 * 1024;

enum class FrameCut {
  kFrame,        // a whole frame was cut from the front
  kIncomplete,   // the front holds less than a whole frame: wait for more bytes
  kNonPositive,  // a length of 0 or below: its 4 bytes were dropped; stop this pass
  kTooLong,      // a length above kMaxFrameLength: a protocol error
};

// A link's receive buffer. Bytes arrive at the back; frames are cut from the front by
// moving a read position. The spent front is dropped when everything is cut, or in one
// move when bytes arrive and it is at least half of what is held, so a burst of any number
// of frames costs time linear in its bytes. The read position lives here, so a nested
// pass goes on where an outer one stopped.
class ReceiveBuffer {
 public:
  ReceiveBuffer() = default;
  ReceiveBuffer(std::initializer_list<uint8_t> unread) : bytes_(unread) {}

  void Append(std::span<const uint8_t> received);
  // The bytes not yet cut.
  std::span<const uint8_t> Unread() const { return {bytes_.data() + read_, size()}; }
  // Marks the first `count` unread bytes as cut.
  void Consume(std::size_t count) {
    read_ += count < size() ? count : size();
    if (read_ == bytes_.size()) DropSpentFront();
  }

  std::size_t size() const { return bytes_.size() - read_; }
  bool empty() const { return size() == 0; }
  std::size_t capacity() const { return bytes_.capacity(); }
  // Forgets every byte and gives the memory back: a buffer keeps no peak it once needed.
  void clear();

  friend bool operator==(const ReceiveBuffer& a, const ReceiveBuffer& b);

 private:
  void DropSpentFront();

  std::vector<uint8_t> bytes_;
  std::size_t read_ = 0;
};

// Cuts the first whole frame (the bytes after its length field) from the front of a
// link's receive buffer. Nothing else of the buffer is touched.
FrameCut CutFrame(ReceiveBuffer& buffer, std::vector<uint8_t>& frame);

}  // namespace protocol
