#pragma once

#include <cstdint>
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

// Cuts the first whole frame (the bytes after its length field) from the front of a
// link's receive buffer. Nothing else of the buffer is touched.
FrameCut CutFrame(std::vector<uint8_t>& buffer, std::vector<uint8_t>& frame);

}  // namespace protocol
