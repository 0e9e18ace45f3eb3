// The receive path of a game link: bytes arrive in chunks, whole frames are cut from the
// buffer and decoded by the carried definition. The first bytes of the input choose the
// chunk sizes; the rest is the byte stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "protocol/codec.h"
#include "protocol/frames.h"
#include "protocol/protocol_lookup.h"

namespace {

constexpr std::size_t kChunkChoices = 4;

const protocol::ProtocolDefinitions& CarriedDefinitions() {
  static const protocol::ProtocolDefinitions defs = [] {
    protocol::ProtocolDefinitions loaded;
    protocol::JsonValue document;
    fuzz::Check(protocol::ParseProtocolDocument(protocol::BuiltInProtocolDefinition(), document),
                "the carried definition loads");
    protocol::LoadProtocolTables(loaded, document);
    return loaded;
  }();
  return defs;
}

// 1 to 4,065 bytes, small sizes more likely.
std::size_t ChunkSize(uint8_t choice) { return 1 + std::size_t{choice} * choice / 16; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kChunkChoices) return 0;
  const protocol::ProtocolDefinitions& defs = CarriedDefinitions();
  const std::span<const uint8_t> choices(data, kChunkChoices);
  const std::span<const uint8_t> stream(data + kChunkChoices, size - kChunkChoices);
  protocol::ReceiveBuffer buffer;
  std::vector<uint8_t> frame;
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    const std::size_t chunk = std::min(ChunkSize(choices[i % kChunkChoices]), stream.size() - at);
    buffer.Append(stream.subspan(at, chunk));
    at += chunk;
    // One pass per arrival, as the link does it.
    for (;;) {
      const std::size_t before = buffer.size();
      const protocol::FrameCut cut = protocol::CutFrame(buffer, frame);
      if (cut == protocol::FrameCut::kTooLong) return 0;  // the link is closed
      if (cut != protocol::FrameCut::kFrame) break;
      fuzz::Check(buffer.size() + frame.size() + 4 == before, "a cut takes exactly one frame");
      fuzz::Check(std::equal(frame.begin(), frame.end(),
                             stream.begin() +
                                 static_cast<std::ptrdiff_t>(at - buffer.size() - frame.size())),
                  "a frame holds the bytes that arrived for it");
      const protocol::DecodedMessage message = protocol::DecodeMessage(defs, frame);
      fuzz::Check(!message.problem.protocol_error, "a well-framed answer never breaks the link");
      fuzz::Check(message.action.empty() || !message.module.empty(),
                  "an action name comes with its module");
      protocol::JsonToText(message.answer);
    }
  }
  return 0;
}
