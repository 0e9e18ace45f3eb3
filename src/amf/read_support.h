#pragma once

#include <cstdint>

#include "amf/variant.h"
#include "protocol/byte_stream.h"

namespace amf {

// Ends the reading of a stream that is truncated or hostile: nothing more is read from
// it, and the value being read is empty.
inline Variant GiveUp(protocol::ByteStream& stream) {
  stream.position(stream.length());
  return {};
}

// Whether `count` items of at least `unit` bytes each can still be in the stream; checked
// before anything announced is reserved or read.
inline bool Fits(const protocol::ByteStream& stream, int64_t count, int64_t unit = 1) {
  return count >= 0 && count <= stream.bytesAvailable() / unit;
}

// Counts one level of nesting for as long as it lives.
class ReadLevel {
 public:
  explicit ReadLevel(int& depth) : depth_(depth) { ++depth_; }
  ~ReadLevel() { --depth_; }
  ReadLevel(const ReadLevel&) = delete;
  ReadLevel& operator=(const ReadLevel&) = delete;

 private:
  int& depth_;
};

}  // namespace amf
