#pragma once

#include <string_view>

namespace platform {

// Values from a page or a peer (server name, ServerID, UserID …) ask of each use only what it
// needs: a file name part must match [A-Za-z0-9_.-]+ and must not be "." or "..".
bool IsSafeFileNamePart(std::string_view part);

// An INI section or key name may be any text (Chinese included) that is not empty and holds no
// "[", "]", "=", line break or NUL.
bool IsSafeIniName(std::string_view name);

}  // namespace platform
