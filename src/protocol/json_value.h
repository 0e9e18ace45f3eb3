#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/date_time.h"

struct json_object;

namespace protocol {

// Type numbers as the rest of the program compares them.
enum JsonType : int {
  kJsonError = -1,
  kJsonEmpty = 0,
  kJsonBool = 1,
  kJsonDouble = 2,
  kJsonInt = 3,
  kJsonObject = 4,
  kJsonArray = 5,
  kJsonString = 6,
  kJsonInt64 = 7,
  kJsonDate = 8,
  kJsonBytes = 9,
};

using JsonBytes = std::vector<uint8_t>;

// A plain value as JsonGetValue gives it; monostate never comes back from it.
using JsonPlain = std::variant<std::monostate, bool, double, int32_t, int64_t, std::string,
                               platform::DateTime, JsonBytes>;

// One JSON variable: empty, a failed parse (error), or one counted reference to a
// node. Copying a variable shares the node; destroying it drops the reference.
class JsonValue {
 public:
  JsonValue() = default;
  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  // The node, or null when empty or in the error state. Not a new reference.
  json_object* node() const { return node_; }
  // json-c's error code of a failed parse, 0 otherwise.
  int error() const { return error_; }

  // Takes over one reference of `node` (which may be null for empty).
  static JsonValue Adopt(json_object* node);
  static JsonValue Error(int code);

 private:
  json_object* node_ = nullptr;
  int error_ = 0;
};

// A value that JsonSetMember and JsonArrayAppend turn into a node (or share, for a JsonValue).
using JsonArg = std::variant<bool, int32_t, int64_t, double, std::string_view, platform::DateTime,
                             JsonBytes, JsonValue>;

void JsonNew(JsonValue& v);
void JsonRelease(JsonValue& v);
// A source in the error state leaves the target unchanged.
void JsonAssign(JsonValue& target, const JsonValue& source);
bool JsonParse(JsonValue& v, std::string_view text);
std::string JsonToText(const JsonValue& v);
int JsonGetType(const JsonValue& v);
// Objects and arrays have no plain value: false, `out` untouched. Empty and error give int 0.
bool JsonGetValue(const JsonValue& v, JsonPlain& out);
// 1, or 0 with nothing changed when the key holds a NUL or the value contains `v` (a cycle).
// Setting `v` as a member of itself stores a copy of its container instead.
int JsonSetMember(JsonValue& v, std::string_view key, const JsonArg& value);
JsonValue JsonGetMember(const JsonValue& v, std::string_view key);
std::vector<std::string> JsonMemberNames(const JsonValue& v);
int JsonHasMember(const JsonValue& v, std::string_view key);
int JsonArrayLength(const JsonValue& v);
JsonValue JsonArrayElement(const JsonValue& v, int index);
// Appends nothing when any value contains `v` (a cycle); `v` itself appends a copy.
void JsonArrayAppend(JsonValue& v, std::initializer_list<JsonArg> values);
int JsonArrayDelete(JsonValue& v, int index);

// The reading pattern of the handlers: a missing member reads as 0 or empty text,
// reals are truncated toward zero, every number is clamped to the result's range, a boolean
// reads as 0/1 and a string as the decimal number it holds (else 0). A text read gives a
// string as it is and anything else in its printed form.
int32_t JsonMemberInt(const JsonValue& v, std::string_view key);
int64_t JsonMemberInt64(const JsonValue& v, std::string_view key);
double JsonMemberDouble(const JsonValue& v, std::string_view key);
std::string JsonMemberText(const JsonValue& v, std::string_view key);
// The same conversions for a value already fetched.
int32_t JsonAsInt(const JsonValue& v);
int64_t JsonAsInt64(const JsonValue& v);
double JsonAsDouble(const JsonValue& v);
std::string JsonAsText(const JsonValue& v);

}  // namespace protocol
