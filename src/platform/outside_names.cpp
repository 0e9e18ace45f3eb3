#include "platform/outside_names.h"

namespace platform {

bool IsSafeFileNamePart(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  for (char c : part) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool IsSafeIniName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("[]=\r\n\0", 6)) == name.npos;
}

}  // namespace platform
