#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "protocol/protocol_lookup.h"

namespace protocol {

namespace {

constexpr std::size_t kMaxInflateRoom = std::size_t{1} << 30;
constexpr std::size_t kFirstOutput = std::size_t{64} << 10;

struct InflateEnd {
  z_stream& stream;
  ~InflateEnd() { inflateEnd(&stream); }
};

}  // namespace

std::size_t InflateRoom(std::size_t compressed_size) {
  const double room = 100.0 * static_cast<double>(compressed_size);
  if (room < 0.0 || room > static_cast<double>(kMaxInflateRoom)) return kMaxInflateRoom;
  return static_cast<std::size_t>(room);
}

std::vector<uint8_t> InflateBytes(std::span<const uint8_t> compressed, std::size_t room,
                                  bool* over_room) {
  if (over_room != nullptr) *over_room = false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  InflateEnd end{stream};
  std::vector<uint8_t> out;
  std::size_t produced = 0;
  std::size_t consumed = 0;
  for (;;) {
    if (stream.avail_in == 0 && consumed < compressed.size()) {
      const std::size_t run = std::min<std::size_t>(compressed.size() - consumed, UINT_MAX);
      stream.next_in = compressed.data() + consumed;
      stream.avail_in = static_cast<uInt>(run);
      consumed += run;
    }
    if (produced == out.size() && out.size() < room) {
      // Grows with what the stream really yields, to an exact size that never passes the room:
      // resize alone may give a vector twice the size asked for.
      const std::size_t next =
          out.size() > room / 2 ? room : std::min(room, std::max(kFirstOutput, out.size() * 2));
      out.reserve(next);
      out.resize(next);
    }
    // With the room full, one spare byte tells a stream that needs more from one that fits.
    uint8_t spare = 0;
    const bool full = produced == out.size();
    const std::size_t space = full ? 1 : std::min<std::size_t>(out.size() - produced, UINT_MAX);
    stream.next_out = full ? &spare : out.data() + produced;
    stream.avail_out = static_cast<uInt>(space);
    const int rc = inflate(&stream, Z_NO_FLUSH);
    const std::size_t written = space - stream.avail_out;
    if (full && written > 0) {
      if (over_room != nullptr) *over_room = true;
      return {};
    }
    if (!full) produced += written;
    // Bytes after the end of the stream are ignored, as a one-shot uncompress does.
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR here means the input ran out before the stream ended: truncated.
    if (rc != Z_OK) return {};
  }
  out.resize(produced);
  out.shrink_to_fit();
  return out;
}

}  // namespace protocol
