#pragma once

#include <array>
#include <string>

#include "protocol/json_value.h"

namespace protocol {

// The protocol definition in force: module ids, action ids per module, the
// request and answer fields per "Module.Action", and the named constants.
struct ProtocolDefinitions {
  JsonValue Mod;
  JsonValue Fun;
  JsonValue PTL;
  JsonValue Enum;
  JsonValue Cnum;
  std::string ver;
  std::string ver2;
};

// The names of the wire field types, in the order the codec numbers them:
// Bool, Byte, Double, Float, Int, UnsignedInt, UnsignedShort, UnsignedByte, Long,
// Short, String, UTF, Num. Empty until a definition is loaded.
struct ProtocolFieldTypeNames {
  std::array<std::string, 13> names;
};

}  // namespace protocol
