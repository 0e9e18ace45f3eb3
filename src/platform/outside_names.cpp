/*
 * Checks text from outside the program before it is used as part of a file name or as an INI name.
 */
#include "platform/outside_names.h"

#include <algorithm>

namespace platform {

namespace {

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F" in UTF-8).
bool HasControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) return true;
    if (b == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

bool IsSafeFileNamePart(std::string_view part) {
  // The length is counted in UTF-8 bytes, not characters.
  if (part.empty() || part == "." || part == ".." || part.size() > kMaxFileNameBytes) return false;
  if (std::any_of(part.begin(), part.end(), [](char c) { return c == '/' || c == '\\'; })) {
    return false;
  }
  return !HasControlCharacter(part);
}

bool IsSafeIniName(std::string_view name) {
  // The explicit length 6 keeps NUL in the set; a plain literal would end before it.
  return !name.empty() && name.find_first_of(std::string_view("[]=\r\n\0", 6)) == name.npos;
}

}  // namespace platform
