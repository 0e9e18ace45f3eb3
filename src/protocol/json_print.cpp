/*
 * Turns json-c nodes into the program's compact text form. PrintNode walks a node recursively:
 * scalars are written directly, strings escaped, doubles in fixed notation with six fraction
 * digits, dates between '#' and bytes as base64 between '<' and '>'; these last two are not JSON.
 * Object members come out in insertion order. SerializeTagged feeds the same text into json-c's
 * printbuf, so json-c's printer agrees with PrintNode, while JsonToText gives empty text for a
 * value in the error state.
 */
#include <json-c/printbuf.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/date_time.h"
#include "protocol/json_node.h"

namespace protocol {

namespace json_detail {

namespace {

void AppendEscaped(const char* data, size_t size, std::string& out) {
  out += '"';
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    switch (byte) {
      case '"':
      case '\\':
      case '/':
      case '\'':
        out += '\\';
        out += static_cast<char>(byte);
        break;
      case '\b':
        out += "\\b";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          out += escape;
        } else {
          out += static_cast<char>(byte);  // bytes of 0x80 and above are UTF-8, kept as they are
        }
    }
  }
  out += '"';
}

// Each full three-byte group yields four characters, and a leftover of one or two bytes is padded
// with '='. Two bytes 0x4D 0x61 form group 0x4D6100, whose 6-bit parts 19, 22 and 4 give "TWE=".
void AppendBase64(const JsonBytes& bytes, std::string& out) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += kAlphabet[group >> 6 & 63];
    out += kAlphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 0) return;
  const uint32_t group = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
  out += kAlphabet[group >> 18 & 63];
  out += kAlphabet[group >> 12 & 63];
  out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
  out += '=';
}

void AppendDouble(double value, std::string& out) {
  // "inf" and "nan" are no JSON; null keeps the text readable by any JSON reader.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // to_chars is "%lf" without the locale: a Qt program runs under the user's LC_NUMERIC.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  out.append(buffer, result.ptr);
}

}  // namespace

void PrintNode(json_object* node, std::string& out) {
  switch (NodeType(node)) {
    case kJsonEmpty:
    case kJsonError:
      out += "null";
      break;
    case kJsonBool:
      out += json_object_get_boolean(node) ? "true" : "false";
      break;
    case kJsonDouble:
      AppendDouble(json_object_get_double(node), out);
      break;
    case kJsonInt:
    case kJsonInt64:
      // Both integer kinds are read as int64, so a value beyond 32 bits prints exactly.
      out += std::to_string(json_object_get_int64(node));
      break;
    case kJsonString:
      AppendEscaped(json_object_get_string(node), json_object_get_string_len(node), out);
      break;
    case kJsonDate:
      out += '#';
      out += platform::FormatRfc1123(DateOf(node));
      out += '#';
      break;
    case kJsonBytes:
      out += '<';
      AppendBase64(BytesOf(node), out);
      out += '>';
      break;
    case kJsonObject: {
      out += '{';
      bool first = true;
      // A member whose value is a JSON null arrives as a null node, which NodeType reports as
      // empty and which therefore prints as null.
      ForEachMember(node, [&](const char* key, json_object* value) {
        if (!first) out += ',';
        first = false;
        AppendEscaped(key, std::strlen(key), out);
        out += ':';
        PrintNode(value, out);
      });
      out += '}';
      break;
    }
    case kJsonArray: {
      out += '[';
      const size_t length = json_object_array_length(node);
      for (size_t i = 0; i < length; ++i) {
        if (i > 0) out += ',';
        PrintNode(json_object_array_get_idx(node, i), out);
      }
      out += ']';
      break;
    }
  }
}

// Level and flags are ignored, so nested tagged nodes also print compact; the return value is
// printbuf_memappend's, negative when appending fails.
int SerializeTagged(json_object* node, printbuf* pb, int /*level*/, int /*flags*/) {
  std::string text;
  PrintNode(node, text);
  return printbuf_memappend(pb, text.data(), static_cast<int>(text.size()));
}

}  // namespace json_detail

std::string JsonToText(const JsonValue& v) {
  // An error value gives empty text, while an empty value prints as "null".
  if (v.error() != 0) return {};
  std::string out;
  json_detail::PrintNode(v.node(), out);
  return out;
}

}  // namespace protocol
