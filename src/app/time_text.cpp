/*
 * Renders the program clock's Unix milliseconds as decimal text.
 */
#include "app/time_text.h"

#include "platform/services.h"

namespace app {

std::string CurrentTimeMillisText() {
  return std::to_string(platform::CurrentClock().UnixMilliseconds());
}

}  // namespace app
