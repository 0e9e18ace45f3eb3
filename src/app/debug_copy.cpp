/*
 * Prepares texts for the holy-land debug file. JSON is parsed and rebuilt with the values of
 * secret members masked, and log lines have the values after each cookie prefix masked.
 * CopyToDebugFile writes only while the session's file number is above 0.
 */
#include "app/debug_copy.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/numbered_file.h"

namespace app {

namespace {

constexpr std::string_view kMask = "***";
// Nesting deeper than an answer can reach is masked whole rather than walked.
constexpr int kMaxDepth = 64;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Matches one of four exact names after lower-casing, or any name containing "cookie", such as
// "SetCookie".
bool SecretMember(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kNames = {"hash", "hashcode", "hash_code",
                                                             "info"};
  const std::string lower = Lower(name);
  return std::find(kNames.begin(), kNames.end(), lower) != kNames.end() ||
         lower.find("cookie") != std::string::npos;
}

// The value with its secret members masked, members kept in their order; false when it
// nests too deep to be walked.
bool Masked(const protocol::JsonValue& value, int depth, protocol::JsonValue& out) {
  // Past 64 levels the walk stops, and the caller masks the whole text rather than keep part of it
  // unmasked.
  if (depth > kMaxDepth) return false;
  switch (protocol::JsonGetType(value)) {
    case protocol::kJsonObject:
      protocol::JsonParse(out, "{}");
      for (const std::string& name : protocol::JsonMemberNames(value)) {
        protocol::JsonValue member;
        // The mask replaces a secret member's whole value, object or array included, and the
        // member keeps its place.
        if (SecretMember(name)) {
          protocol::JsonSetMember(out, name, kMask);
          continue;
        }
        if (!Masked(protocol::JsonGetMember(value, name), depth + 1, member)) return false;
        protocol::JsonSetMember(out, name, member);
      }
      return true;
    case protocol::kJsonArray:
      protocol::JsonParse(out, "[]");
      for (int i = 0, n = protocol::JsonArrayLength(value); i < n; ++i) {
        protocol::JsonValue element;
        if (!Masked(protocol::JsonArrayElement(value, i), depth + 1, element)) return false;
        protocol::JsonArrayAppend(out, {element});
      }
      return true;
    default:
      // Plain values are shared, never changed.
      out = value;
      return true;
  }
}

bool EndsCookieValue(char c) {
  return c == ';' || c == '&' || c == '"' || c == '\'' ||
         std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

void CopyToDebugFile(const session::GameSession& session, std::string_view text) {
  const int number = session.events.holy_land.ProtocolLogFile;
  if (number > 0) platform::AppendNumberedFile(number, text);
}

std::string MaskedJsonText(std::string_view json_text) {
  protocol::JsonValue value;
  // Text that does not parse is masked whole, since its secrets cannot be located.
  if (!protocol::JsonParse(value, json_text)) return std::string(kMask);
  return MaskedJson(value);
}

std::string MaskedJson(const protocol::JsonValue& value) {
  // A new tree: the answer's own nodes are shared with the records that keep it.
  protocol::JsonValue masked;
  if (!Masked(value, 0, masked)) return std::string(kMask);
  return protocol::JsonToText(masked);
}

std::string MaskedLogText(std::string_view text) {
  static constexpr std::string_view kCookiePrefix = "_viz_auth_";
  // The search runs on a lower-cased copy so any letter case matches, while the bytes copied out
  // come from the original text at the same offsets.
  const std::string lower = Lower(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t found = lower.find(kCookiePrefix); found != std::string::npos;
       found = lower.find(kCookiePrefix, at)) {
    size_t value = found + kCookiePrefix.size();
    while (value < text.size() && text[value] != '=' && !EndsCookieValue(text[value])) ++value;
    // Example: "a; _VIZ_AUTH_x=abc; b" is copied through "x=", then "abc" up to the semicolon is
    // masked, giving "a; _VIZ_AUTH_x=***; b"; an empty value gets no mask.
    if (value < text.size() && text[value] == '=') {
      ++value;
      size_t end = value;
      while (end < text.size() && !EndsCookieValue(text[end])) ++end;
      out.append(text.substr(at, value - at));
      if (end > value) out.append(kMask);
      at = end;
    } else {
      // Without an '=' before a stop character, the scanned text is kept as it is and the search
      // resumes past it, so the loop always moves on.
      out.append(text.substr(at, value - at));
      at = value;
    }
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace app
