/*
 * Text helpers for fetched pages: cutting a piece out between two markers, and turning a page's
 * raw bytes into the program's UTF-8 text.
 */
#include "web/web_text.h"

#include <QString>
#include <algorithm>

namespace session {

std::string CutBetween(std::string_view text, std::string_view start, std::string_view end) {
  std::string_view rest = text;
  if (!start.empty()) {
    const std::size_t at = text.find(start);
    if (at == std::string_view::npos) return {};
    rest = text.substr(at + start.size());
    if (end.empty()) return std::string(rest);
  }
  // CutBetween("a[b]c", "[", "]") gives "b"; with both markers empty, the search for "" stops at 0
  // and gives "".
  const std::size_t stop = rest.find(end);
  if (stop == std::string_view::npos) return {};
  return std::string(rest.substr(0, stop));
}

std::string Utf8ToAnsi(std::span<const uint8_t> bytes) {
  // Bytes after the first zero are never decoded.
  const auto zero = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  const auto size = static_cast<qsizetype>(zero - bytes.begin());
  const QByteArray utf8 =
      QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), size).toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace session
