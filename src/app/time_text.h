#pragma once

#include <string>

namespace app {

// The program clock's Unix time in milliseconds as decimal text (13 digits for
// today's times), as the login scripts' [now] and the update check use it.
std::string CurrentTimeMillisText();

}  // namespace app
