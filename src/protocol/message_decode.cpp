#include <algorithm>

#include "protocol/codec.h"
#include "protocol/frames.h"
#include "protocol/protocol_lookup.h"

namespace protocol {

namespace {

constexpr uint8_t kZlibHeader[] = {0x78, 0x9C};

bool IsCompressed(std::span<const uint8_t> frame) {
  return frame.size() >= 2 && frame[0] == kZlibHeader[0] && frame[1] == kZlibHeader[1];
}

}  // namespace

DecodedMessage DecodeMessage(const ProtocolDefinitions& defs, std::span<const uint8_t> frame) {
  DecodedMessage message;
  if (frame.size() > static_cast<std::size_t>(kMaxFrameLength)) {
    message.problem = {true, "frame of " + std::to_string(frame.size()) + " bytes is too long"};
    return message;
  }
  std::vector<uint8_t> bytes;
  if (IsCompressed(frame)) {
    bool over_room = false;
    const std::size_t room =
        std::min(InflateRoom(frame.size()), static_cast<std::size_t>(kMaxFrameLength));
    bytes = InflateBytes(frame, room, &over_room);
    // Dropped like one that does not inflate: one odd answer is no reason to drop the link.
    if (over_room) {
      message.problem.what = "compressed frame of " + std::to_string(frame.size()) +
                             " bytes inflates past " + std::to_string(room) + " bytes; dropped";
      return message;
    }
    // A frame that does not inflate reads as ids 0: no names, dropped by the router.
    if (bytes.empty()) return message;
  } else {
    bytes.assign(frame.begin(), frame.end());
  }
  ByteStream stream;
  stream.endian(ByteStream::kLittleEndian);
  stream.setData(std::move(bytes));
  const int module_id = stream.readUnsignedByte();
  const int action_id = stream.readUnsignedByte();
  message.module = ModuleName(defs, module_id);
  if (message.module.empty()) return message;
  message.action = ActionName(defs, message.module, action_id);
  if (message.action.empty()) return message;
  // A message without an "R" list has no answer at all.
  const JsonValue fields = AnswerFields(defs, message.module, message.action);
  if (fields.node() == nullptr) return message;
  message.answer = DecodeFields(stream, fields, message.problem);
  if (!message.problem.what.empty()) {
    message.problem.what = message.module + "." + message.action + ": " + message.problem.what;
  }
  return message;
}

}  // namespace protocol
