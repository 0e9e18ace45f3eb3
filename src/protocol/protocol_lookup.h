#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"

namespace protocol {

// Lookups in the definition in force. A missing name or id gives 0 or empty.
int ModuleId(const ProtocolDefinitions& defs, std::string_view module);
int ActionId(const ProtocolDefinitions& defs, std::string_view module, std::string_view action);
std::string ModuleName(const ProtocolDefinitions& defs, int module_id);
std::string ActionName(const ProtocolDefinitions& defs, std::string_view module, int action_id);
// The "S" / "R" field objects of "Module.Action"; empty when the message is unknown.
JsonValue RequestFields(const ProtocolDefinitions& defs, std::string_view module,
                        std::string_view action);
bool HasAnswerFields(const ProtocolDefinitions& defs, std::string_view module,
                     std::string_view action);
JsonValue AnswerFields(const ProtocolDefinitions& defs, std::string_view module,
                       std::string_view action);
// Named constants, keyed "Module.NAME"; 0 when missing.
int64_t EnumConstant(const ProtocolDefinitions& defs, std::string_view full_name);
int64_t CnumConstant(const ProtocolDefinitions& defs, std::string_view full_name);

void InitFieldTypeNames(ProtocolFieldTypeNames& names);

// Replaces every field from a parsed document, in the order Mod, Fun, Enum, Cnum,
// PTL, ver, ver2; a member the document lacks leaves its field empty.
void LoadProtocolTables(ProtocolDefinitions& defs, const JsonValue& document);

// The definition carried in the program: the zlib stream of the document.
std::span<const uint8_t> BuiltInProtocolDefinition();

// Inflates and parses a definition file's bytes (a zlib stream of the document).
// False when it does not inflate or parse, or is no object.
bool ParseProtocolDocument(std::span<const uint8_t> compressed, JsonValue& document);

// The most a zlib stream may inflate to: 100 times its own size, at most 1 GiB.
std::size_t InflateRoom(std::size_t compressed_size);

// Inflates one zlib stream within `room` bytes, growing as it goes; empty on any
// failure. `over_room` (when given) tells a stream that needed more room apart
// from a broken one. Bytes after the end of the stream are ignored.
std::vector<uint8_t> InflateBytes(std::span<const uint8_t> compressed, std::size_t room,
                                  bool* over_room = nullptr);
inline std::vector<uint8_t> InflateBytes(std::span<const uint8_t> compressed) {
  return InflateBytes(compressed, InflateRoom(compressed.size()));
}

}  // namespace protocol
