/*
 * Shared readers and helpers that every handler uses to turn a parsed answer into session values
 * and to build request text. Members are read through the protocol JSON accessors, and numbers
 * compare with a 1e-7 tolerance. A 32-bit field keeps the low bits of the value truncated to 64
 * bits. Countdown measures against the session's server clock, and StatusIs looks up a named
 * constant in the program's protocol definitions before comparing. RequestParams and ParamsText
 * produce the parameter text the senders pass on, and DispatchAction walks a module's action
 * table.
 */
#include "handlers/handler_family.h"

#include <cmath>

#include "app/program_context.h"

namespace handlers {

namespace {

constexpr double kTolerance = 1e-7;

// Bool counts as a number here, so StatusIs compares a bool status numerically.
bool IsNumberType(int type) {
  return type == protocol::kJsonBool || type == protocol::kJsonDouble ||
         type == protocol::kJsonInt || type == protocol::kJsonInt64;
}

// The low 32 bits of the 64-bit truncation, as the answer fields are kept.
int32_t LowBits(int64_t value) { return static_cast<int32_t>(value); }

}  // namespace

int32_t ReadInt(const protocol::JsonValue& answer, std::string_view member) {
  return AsInt(protocol::JsonGetMember(answer, member));
}

int64_t ReadInt64(const protocol::JsonValue& answer, std::string_view member) {
  return protocol::JsonMemberInt64(answer, member);
}

double ReadReal(const protocol::JsonValue& answer, std::string_view member) {
  return protocol::JsonMemberDouble(answer, member);
}

std::string ReadText(const protocol::JsonValue& answer, std::string_view member) {
  return protocol::JsonMemberText(answer, member);
}

// Only the low 32 bits survive: 4294967297 (2^32 + 1) reads as 1.
int32_t AsInt(const protocol::JsonValue& value) { return LowBits(protocol::JsonAsInt64(value)); }

std::string AsText(const protocol::JsonValue& value) { return protocol::JsonAsText(value); }

// A NaN on either side makes the comparison false, so NaN never equals anything.
bool NumbersEqual(double a, double b) { return std::fabs(a - b) <= kTolerance; }

bool ReadTruth(const protocol::JsonValue& answer, std::string_view member, double constant) {
  return NumbersEqual(ReadReal(answer, member), constant);
}

bool IsOwnId(const session::GameSession& session, const protocol::JsonValue& answer,
             std::string_view member) {
  return ReadInt64(answer, member) == session.player.player_id;
}

void KeepAnswer(protocol::JsonValue& slot, const protocol::JsonValue& answer) { slot = answer; }

protocol::JsonValue EmptyArray() {
  protocol::JsonValue v;
  protocol::JsonParse(v, "[]");
  return v;
}

protocol::JsonValue& ListOf(protocol::JsonValue& list) {
  // Any value that is not an array, such as an object or a number, is replaced and its content is
  // lost.
  if (protocol::JsonGetType(list) != protocol::kJsonArray) list = EmptyArray();
  return list;
}

int32_t Countdown(const session::GameSession& session, double moment) {
  // Truncated toward zero: a moment of 100.9 with the clock at 40 gives 60, and 39.5 gives 0
  // rather than -1.
  const double left = std::trunc(moment - static_cast<double>(session.timers.server_clock));
  if (!(std::fabs(left) < 9.2e18)) return 0;  // NaN, or past any 64-bit value
  // A huge but finite gap keeps only its low 32 bits, as ReadInt does.
  return LowBits(static_cast<int64_t>(left));
}

int32_t ClampedCountdown(const session::GameSession& session, double moment) {
  const int32_t left = Countdown(session, moment);
  return left < 0 ? 0 : left;
}

protocol::JsonValue ProtocolConstant(std::string_view full_name) {
  const protocol::ProtocolDefinitions& defs = app::Program().definitions;
  // When both tables hold the name, the Enum entry is used.
  if (protocol::JsonHasMember(defs.Enum, full_name)) {
    return protocol::JsonGetMember(defs.Enum, full_name);
  }
  return protocol::JsonGetMember(defs.Cnum, full_name);
}

bool StatusIs(const protocol::JsonValue& status, std::string_view full_name) {
  const protocol::JsonValue constant = ProtocolConstant(full_name);
  // Absent values read as the number 0.
  const int status_type = protocol::JsonGetType(status);
  const int constant_type = protocol::JsonGetType(constant);
  // Counting an empty value as number 0 lets a missing status match a constant worth 0, and any
  // missing constant.
  const bool status_number = IsNumberType(status_type) || status_type == protocol::kJsonEmpty;
  const bool constant_number = IsNumberType(constant_type) || constant_type == protocol::kJsonEmpty;
  if (status_number && constant_number) {
    return NumbersEqual(protocol::JsonAsDouble(status), protocol::JsonAsDouble(constant));
  }
  if (status_type == protocol::kJsonString && constant_type == protocol::kJsonString) {
    return protocol::JsonAsText(status) == protocol::JsonAsText(constant);
  }
  // A number against a text never matches, so the text "1" does not equal 1.
  return false;
}

std::string RequestParams(std::initializer_list<RequestParam> members) {
  protocol::JsonValue object;
  protocol::JsonParse(object, "{}");
  for (const auto& [name, value] : members) protocol::JsonSetMember(object, name, value);
  return ParamsText(object);
}

std::string ParamsText(const protocol::JsonValue& object) {
  // Anything that is not an object gives the empty parameter object.
  if (protocol::JsonGetType(object) != protocol::kJsonObject) return "{}";
  const std::string text = protocol::JsonToText(object);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\'') {
      out += c;
      continue;
    }
    // The printer escapes a single quote as \' , which the request builder would turn
    // into \" ; a \u escape survives it.
    if (!out.empty() && out.back() == '\\') out.pop_back();
    out += "\\u0027";
  }
  return out;
}

void DispatchAction(std::span<const ActionEntry> table, session::GameSession& session,
                    std::string_view action, const protocol::JsonValue& answer) {
  for (const ActionEntry& entry : table) {
    // The table is scanned in order and the first match wins, so a repeated action uses the
    // earlier handler.
    if (action == entry.action) return entry.handler(session, answer);
  }
}

void IgnoreAnswer(session::GameSession&, const protocol::JsonValue&) {}

}  // namespace handlers
