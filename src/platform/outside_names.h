#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The longest file name the file system takes, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Values from a page or a peer (server name, ServerID, UserID, nickname …) ask of each use only
// what it needs. A file name part may hold any text, Chinese included, that cannot leave its
// folder and is a file name at all: not empty, not "." or "..", no "/" or "\", no NUL or other
// control character, and at most kMaxFileNameBytes bytes of UTF-8.
bool IsSafeFileNamePart(std::string_view part);

// An INI section or key name may be any text (Chinese included) that is not empty and holds no
// "[", "]", "=", line break or NUL.
bool IsSafeIniName(std::string_view name);

}  // namespace platform
