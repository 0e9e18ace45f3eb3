// Build tool: assembles the per-module protocol sources into the definition
// document, checks it, compresses it and writes it out as a C++ byte array.
//
//   assemble_protocol <ver> <ver2> <out.cpp> <out.json> <source.json>...
//
// A module source is {"module": name, "id": n, "actions": [{"name", "id", "S", "R"}...],
// "Enum": {NAME: n}, "Cnum": {NAME: n}}. A constant's name gets the module name as its
// prefix unless it is a full name already ("Other.NAME"): the game names some constants
// after no module of its own. A source without "module" holds only constants, each
// under its full name.

#include <json-c/json.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kTypeNames = {
    "Bool",         "Byte", "Double", "Float",  "Int", "UnsignedInt", "UnsignedShort",
    "UnsignedByte", "Long", "Short",  "String", "UTF", "Num"};
const std::set<std::string> kCountTypes = {"Int",         "Short",         "Byte",
                                           "UnsignedInt", "UnsignedShort", "UnsignedByte"};

int g_errors = 0;

void Fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  ++g_errors;
}

void CheckFields(const std::string& where, json_object* fields, int depth) {
  if (depth > 16) return Fail(where, "records nest too deep");
  if (!json_object_is_type(fields, json_type_object)) return Fail(where, "field list is no object");
  json_object_object_foreach(fields, name, value) {
    const std::string at = where + "." + name;
    if (json_object_is_type(value, json_type_string)) {
      if (!kTypeNames.count(json_object_get_string(value))) Fail(at, "unknown type");
      continue;
    }
    json_object* arrlen = nullptr;
    json_object* arr = nullptr;
    if (!json_object_is_type(value, json_type_object) ||
        !json_object_object_get_ex(value, "arrlen", &arrlen) ||
        !json_object_object_get_ex(value, "arr", &arr)) {
      Fail(at, "neither a type nor an array description");
      continue;
    }
    if (!kCountTypes.count(json_object_get_string(arrlen))) Fail(at, "bad count type");
    if (json_object_is_type(arr, json_type_string)) {
      if (!kTypeNames.count(json_object_get_string(arr))) Fail(at, "unknown element type");
    } else {
      CheckFields(at, arr, depth + 1);
    }
  }
}

// "Prefix.NAME" with both parts present.
bool IsFullName(const std::string& name) {
  const auto dot = name.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// Adds the "Enum" and "Cnum" constants of one source; `module` is empty for a source of
// constants only. Every full name may stand only once in both tables together.
void AddConstants(const std::string& path, const std::string& module, json_object* src,
                  json_object* enums, json_object* cnums, std::set<std::string>& names) {
  for (const char* kind : {"Enum", "Cnum"}) {
    json_object* constants = nullptr;
    if (!json_object_object_get_ex(src, kind, &constants)) continue;
    if (!json_object_is_type(constants, json_type_object)) {
      Fail(path, std::string(kind) + " is no object");
      continue;
    }
    json_object* target = std::string(kind) == "Enum" ? enums : cnums;
    json_object_object_foreach(constants, cname, cvalue) {
      const std::string name = cname;
      if (name.find('.') != std::string::npos && !IsFullName(name)) {
        Fail(path + ": " + name, "a full name needs a prefix and a name around its dot");
        continue;
      }
      if (module.empty() && !IsFullName(name)) {
        Fail(path + ": " + name, "a source without a module needs full constant names");
        continue;
      }
      const std::string full = IsFullName(name) ? name : module + "." + name;
      if (!json_object_is_type(cvalue, json_type_int)) Fail(full, "constant is no integer");
      if (!names.insert(full).second) Fail(full, "constant defined twice");
      json_object_object_add(target, full.c_str(), json_object_get(cvalue));
    }
  }
}

json_object* ReadJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  json_tokener* tok = json_tokener_new();
  json_tokener_set_flags(tok, JSON_TOKENER_STRICT);
  const std::string s = text.str();
  json_object* doc = json_tokener_parse_ex(tok, s.c_str(), static_cast<int>(s.size()));
  if (!doc) Fail(path, json_tokener_error_desc(json_tokener_get_error(tok)));
  json_tokener_free(tok);
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::cerr << "usage: assemble_protocol <ver> <ver2> <out.cpp> <out.json> <source.json>...\n";
    return 2;
  }
  json_object* mod = json_object_new_object();
  json_object* fun = json_object_new_object();
  json_object* enums = json_object_new_object();
  json_object* cnums = json_object_new_object();
  json_object* ptl = json_object_new_object();
  std::set<int> module_ids;
  std::set<std::string> constant_names;

  for (int i = 5; i < argc; ++i) {
    const std::string path = argv[i];
    json_object* src = ReadJson(path);
    if (!src) continue;
    json_object* name_obj = nullptr;
    json_object* id_obj = nullptr;
    json_object* actions = nullptr;
    const bool has_module = json_object_object_get_ex(src, "module", &name_obj);
    const bool has_id = json_object_object_get_ex(src, "id", &id_obj);
    if (!has_module && !has_id && !json_object_object_get_ex(src, "actions", nullptr)) {
      if (!json_object_object_get_ex(src, "Enum", nullptr) &&
          !json_object_object_get_ex(src, "Cnum", nullptr)) {
        Fail(path, "holds neither a module nor constants");
      }
      AddConstants(path, "", src, enums, cnums, constant_names);
      json_object_put(src);
      continue;
    }
    if (!has_module || !has_id) {
      Fail(path, "needs \"module\" and \"id\"");
      json_object_put(src);
      continue;
    }
    const std::string module = json_object_get_string(name_obj);
    const int module_id = json_object_get_int(id_obj);
    if (module_id < 1 || module_id > 255) Fail(path, "module id outside one byte");
    if (!module_ids.insert(module_id).second) Fail(path, "module id used twice");
    json_object_object_add(mod, std::to_string(module_id).c_str(),
                           json_object_new_string(module.c_str()));
    json_object_object_add(mod, module.c_str(), json_object_new_int(module_id));

    json_object* actions_map = json_object_new_object();
    std::set<int> action_ids;
    if (json_object_object_get_ex(src, "actions", &actions)) {
      const size_t n = json_object_array_length(actions);
      for (size_t a = 0; a < n; ++a) {
        json_object* action = json_object_array_get_idx(actions, a);
        json_object* an = nullptr;
        json_object* aid = nullptr;
        if (!json_object_object_get_ex(action, "name", &an) ||
            !json_object_object_get_ex(action, "id", &aid)) {
          Fail(path, "an action needs \"name\" and \"id\"");
          continue;
        }
        const std::string action_name = json_object_get_string(an);
        const int action_id = json_object_get_int(aid);
        const std::string where = module + "." + action_name;
        if (action_id < 0 || action_id > 255) Fail(where, "action id outside one byte");
        if (module == "Player" && action_id == 0)
          Fail(where, "Player action 0 is the keep-alive's");
        if (!action_ids.insert(action_id).second) Fail(where, "action id used twice");
        json_object_object_add(actions_map, std::to_string(action_id).c_str(),
                               json_object_new_string(action_name.c_str()));
        // Two ids may share a name: the name keeps its first id and message.
        if (json_object_object_get_ex(actions_map, action_name.c_str(), nullptr)) continue;
        json_object_object_add(actions_map, action_name.c_str(), json_object_new_int(action_id));
        json_object* s = nullptr;
        json_object* r = nullptr;
        json_object* entry = json_object_new_object();
        if (json_object_object_get_ex(action, "S", &s)) {
          CheckFields(where + ".S", s, 0);
          json_object_object_add(entry, "S", json_object_get(s));
        } else {
          json_object_object_add(entry, "S", json_object_new_object());
        }
        if (json_object_object_get_ex(action, "R", &r)) {
          CheckFields(where + ".R", r, 0);
          json_object_object_add(entry, "R", json_object_get(r));
        } else {
          json_object_object_add(entry, "R", json_object_new_object());
        }
        json_object_object_add(ptl, where.c_str(), entry);
      }
    }
    json_object_object_add(fun, module.c_str(), actions_map);

    AddConstants(path, module, src, enums, cnums, constant_names);
    json_object_put(src);
  }

  json_object* doc = json_object_new_object();
  json_object_object_add(doc, "ver", json_object_new_string(argv[1]));
  json_object_object_add(doc, "ver2", json_object_new_string(argv[2]));
  json_object_object_add(doc, "Mod", mod);
  json_object_object_add(doc, "Fun", fun);
  json_object_object_add(doc, "Enum", enums);
  json_object_object_add(doc, "Cnum", cnums);
  json_object_object_add(doc, "PTL", ptl);
  const std::string text =
      json_object_to_json_string_ext(doc, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE);
  json_object_put(doc);
  if (g_errors) return 1;

  uLongf size = compressBound(text.size());
  std::vector<unsigned char> packed(size);
  if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(),
                Z_BEST_COMPRESSION) != Z_OK) {
    std::cerr << "compression failed\n";
    return 1;
  }
  packed.resize(size);

  std::ofstream(argv[4], std::ios::binary) << text;
  std::ofstream out(argv[3], std::ios::binary);
  out << "// Generated by assemble_protocol from resources/protocol; do not edit.\n"
      << "#include <cstdint>\n#include <span>\n\nnamespace protocol {\n\n"
      << "namespace {\nconst uint8_t kDocument[] = {";
  for (size_t i = 0; i < packed.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(packed[i]) << ",";
  }
  out << "\n};\n}  // namespace\n\n"
      << "std::span<const uint8_t> BuiltInProtocolDefinition() { return kDocument; }\n\n"
      << "}  // namespace protocol\n";
  return out.good() ? 0 : 1;
}
