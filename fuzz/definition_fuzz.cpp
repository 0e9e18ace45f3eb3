// A protocol definition from outside: the document text is parsed and loaded, looked up, and
// used to decode a frame and to encode its answer back as a request. The input is the
// document text, then a zero byte, then the frame.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/codec.h"
#include "protocol/json_value.h"
#include "protocol/protocol_lookup.h"

namespace {

// Bounds the work per input: a document may name thousands of modules.
constexpr int kMaxLookups = 64;

void LookUp(const protocol::ProtocolDefinitions& defs) {
  int looked = 0;
  for (const std::string& module : protocol::JsonMemberNames(defs.Mod)) {
    if (++looked > kMaxLookups) break;
    protocol::ModuleId(defs, module);
    protocol::ModuleName(defs, protocol::JsonMemberInt(defs.Mod, module));
    for (const std::string& action :
         protocol::JsonMemberNames(protocol::JsonGetMember(defs.Fun, module))) {
      if (++looked > kMaxLookups) break;
      const int id = protocol::ActionId(defs, module, action);
      protocol::ActionName(defs, module, id);
      protocol::RequestFields(defs, module, action);
      protocol::HasAnswerFields(defs, module, action);
    }
  }
  protocol::EnumConstant(defs, "Battle.BATTLE_TYPE_GHOST");
  protocol::CnumConstant(defs, "Activity.REMIND_SECONDS");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* const split = std::find(data, data + size, uint8_t{0});
  const std::string_view text(reinterpret_cast<const char*>(data),
                              static_cast<std::size_t>(split - data));
  const std::span<const uint8_t> frame = split == data + size
                                             ? std::span<const uint8_t>()
                                             : std::span<const uint8_t>(split + 1, data + size);
  protocol::JsonValue document;
  if (!protocol::JsonParse(document, text)) return 0;
  protocol::ProtocolDefinitions defs;
  protocol::LoadProtocolTables(defs, document);
  LookUp(defs);
  const protocol::DecodedMessage message = protocol::DecodeMessage(defs, frame);
  if (message.action.empty()) return 0;
  protocol::EncodeRequestFrame(defs, message.module, message.action,
                               protocol::JsonToText(message.answer), 0);
  return 0;
}
