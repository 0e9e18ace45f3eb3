/*
 * Converts between program text and percent-escaped text. Encoding goes through the text's GBK
 * bytes and escapes every byte but ASCII letters and digits. Decoding turns valid escapes back
 * into bytes and reads them through Utf8ToAnsi.
 */
#include "web/percent_codec.h"

#include <cstdint>
#include <span>

#include "platform/text_encoding.h"
#include "web/web_text.h"

namespace session {

namespace {

// Either case is accepted; -1 tells the decoder there is no escape here.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A fixed range check, so every byte from 0x80 up, which includes each GBK lead byte, is escaped.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string gbk = platform::Utf8ToGbk(text);
  std::string out;
  out.reserve(gbk.size() * 3);
  for (const char c : gbk) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsAsciiAlnum(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // High nibble first: byte 0xC4 gives "%C4".
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist: for "%4" the '%' and the "4" are copied as they are.
    const bool has_two = text[i] == '%' && i + 2 < text.size();
    const int high = has_two ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      // "%E4" gives byte 228.
      bytes.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  // A decoded "%00" ends the text there, since Utf8ToAnsi stops at the first zero.
  return Utf8ToAnsi(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace session
