/*
 * Answers lookups against the loaded protocol tables. Mod and each module's member of Fun map
 * names to ids and decimal ids back to names, PTL keys "Module.Action" to its "S" and "R" field
 * lists, and Enum and Cnum hold named constants. Every step goes through JsonGetMember, which
 * gives an empty value for a missing member or a non-object container, so a missing link anywhere
 * reads as 0 or empty text. ParseProtocolDocument yields the object that LoadProtocolTables splits
 * into the tables.
 */
#include "protocol/protocol_lookup.h"

#include <string>

namespace protocol {

namespace {

// Name -> id members hold numbers and id -> name members hold texts; a member of the other
// kind answers the opposite question, so it counts as missing.
int IdOf(const JsonValue& v) {
  const int type = JsonGetType(v);
  // A double id is accepted too; JsonAsInt truncates it toward zero and clamps it to int32, so 3.9
  // gives 3.
  if (type != kJsonInt && type != kJsonInt64 && type != kJsonDouble) return 0;
  return JsonAsInt(v);
}

std::string NameOf(const JsonValue& v) {
  return JsonGetType(v) == kJsonString ? JsonAsText(v) : std::string();
}

JsonValue Message(const ProtocolDefinitions& defs, std::string_view module,
                  std::string_view action) {
  // Module "A" and action "B" give the key "A.B".
  std::string key(module);
  key += '.';
  key += action;
  return JsonGetMember(defs.PTL, key);
}

}  // namespace

int ModuleId(const ProtocolDefinitions& defs, std::string_view module) {
  return IdOf(JsonGetMember(defs.Mod, module));
}

int ActionId(const ProtocolDefinitions& defs, std::string_view module, std::string_view action) {
  // When the module is missing the inner lookup is empty, so the outer one is empty too and the id
  // reads as 0.
  return IdOf(JsonGetMember(JsonGetMember(defs.Fun, module), action));
}

std::string ModuleName(const ProtocolDefinitions& defs, int module_id) {
  // Id -> name members are keyed by the decimal text of the id: id 7 looks up member "7".
  return NameOf(JsonGetMember(defs.Mod, std::to_string(module_id)));
}

std::string ActionName(const ProtocolDefinitions& defs, std::string_view module, int action_id) {
  return NameOf(JsonGetMember(JsonGetMember(defs.Fun, module), std::to_string(action_id)));
}

JsonValue RequestFields(const ProtocolDefinitions& defs, std::string_view module,
                        std::string_view action) {
  return JsonGetMember(Message(defs, module, action), "S");
}

bool HasAnswerFields(const ProtocolDefinitions& defs, std::string_view module,
                     std::string_view action) {
  // A member "R" holding a JSON null has a null node, so it counts as no answer fields.
  return JsonHasMember(Message(defs, module, action), "R") != 0;
}

JsonValue AnswerFields(const ProtocolDefinitions& defs, std::string_view module,
                       std::string_view action) {
  return JsonGetMember(Message(defs, module, action), "R");
}

int64_t EnumConstant(const ProtocolDefinitions& defs, std::string_view full_name) {
  return JsonMemberInt64(defs.Enum, full_name);
}

int64_t CnumConstant(const ProtocolDefinitions& defs, std::string_view full_name) {
  return JsonMemberInt64(defs.Cnum, full_name);
}

void InitFieldTypeNames(ProtocolFieldTypeNames& names) {
  names.names = {"Bool",         "Byte", "Double", "Float",  "Int", "UnsignedInt", "UnsignedShort",
                 "UnsignedByte", "Long", "Short",  "String", "UTF", "Num"};
}

void LoadProtocolTables(ProtocolDefinitions& defs, const JsonValue& document) {
  defs.Mod = JsonGetMember(document, "Mod");
  defs.Fun = JsonGetMember(document, "Fun");
  defs.Enum = JsonGetMember(document, "Enum");
  defs.Cnum = JsonGetMember(document, "Cnum");
  defs.PTL = JsonGetMember(document, "PTL");
  defs.ver = JsonMemberText(document, "ver");
  defs.ver2 = JsonMemberText(document, "ver2");
}

bool ParseProtocolDocument(std::span<const uint8_t> compressed, JsonValue& document) {
  const std::vector<uint8_t> bytes = InflateBytes(compressed);
  if (bytes.empty()) return false;
  JsonValue parsed;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // An array or scalar document is refused as well; `document` changes only on success.
  if (!JsonParse(parsed, text) || JsonGetType(parsed) != kJsonObject) return false;
  document = std::move(parsed);
  return true;
}

}  // namespace protocol
