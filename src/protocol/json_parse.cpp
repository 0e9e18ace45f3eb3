#include <climits>
#include <memory>
#include <string_view>

#include "protocol/json_node.h"

namespace protocol {

namespace {

struct TokenerFree {
  void operator()(json_tokener* tok) const { json_tokener_free(tok); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Outside strings JSON has only blanks, structure, numbers and the letters of its literals.
bool AllowedOutsideStrings(char c) {
  static constexpr std::string_view kAllowed = " \t\n\r{}[],:0123456789-+.eEtrufalsn";
  return kAllowed.find(c) != std::string_view::npos;
}

// json-c, even strict, takes what JSON does not: single-quoted keys, comments, NaN and
// Infinity. It also cuts a key at an escaped NUL, merging it with another key. Those texts
// are refused here before json-c sees them.
bool PreCheck(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      if (!AllowedOutsideStrings(text[i])) return false;
      ++i;
      continue;
    }
    bool escaped_nul = false;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\') {
        escaped_nul = escaped_nul || text.substr(i + 1, 5) == "u0000";
        ++i;  // the escaped character, which may be a quote
      }
    }
    if (i >= text.size()) return true;  // unterminated: json-c reports it
    ++i;
    if (escaped_nul) {
      size_t next = i;
      while (next < text.size() && IsBlank(text[next])) ++next;
      if (next < text.size() && text[next] == ':') return false;
    }
  }
  return true;
}

}  // namespace

bool JsonParse(JsonValue& v, std::string_view text) {
  v = JsonValue();
  if (text.size() >= static_cast<size_t>(INT_MAX)) {
    v = JsonValue::Error(json_tokener_error_size);
    return false;
  }
  if (!PreCheck(text)) {
    v = JsonValue::Error(json_tokener_error_parse_unexpected);
    return false;
  }
  std::unique_ptr<json_tokener, TokenerFree> tok(json_tokener_new());
  if (!tok) {
    v = JsonValue::Error(json_tokener_error_size);
    return false;
  }
  // Strict: no trailing commas, no single-quoted strings, no garbage after the value, exact
  // literals.
  json_tokener_set_flags(tok.get(), JSON_TOKENER_STRICT);
  // The terminating NUL is handed over too, so that a number at the very end is complete.
  const std::string buffer(text);
  json_detail::NodeRef node(
      json_tokener_parse_ex(tok.get(), buffer.c_str(), static_cast<int>(buffer.size()) + 1));
  json_tokener_error error = json_tokener_get_error(tok.get());
  if (error == json_tokener_success) {
    // json-c stops at an embedded NUL; what follows it must be blank too.
    for (size_t i = json_tokener_get_parse_end(tok.get()); i < text.size(); ++i) {
      if (!IsBlank(text[i])) {
        error = json_tokener_error_parse_unexpected;
        break;
      }
    }
  } else if (error == json_tokener_continue) {
    error = json_tokener_error_parse_eof;
  }
  if (error != json_tokener_success) {
    v = JsonValue::Error(error);
    return false;
  }
  v = JsonValue::Adopt(node.release());  // "null" leaves it empty
  return true;
}

}  // namespace protocol
