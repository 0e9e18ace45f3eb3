#pragma once

#include <string>
#include <string_view>

#include "session/game_session.h"

namespace engine {

// One second passed: counts every countdown of the session down (and the waits of
// the requests being awaited), advances the server clock and lets the window's
// countdown labels count down too.
void OnRunSecondTick(session::GameSession& session);

// "HH:MM:SS" of a number of seconds (decimal text); below 0 counts as 0; hours
// take as many digits as they need.
std::string ConvertClockText(std::string_view seconds);
std::string ConvertClockText(long long seconds);

// The clock text one second less; a text of fewer than three parts gives "00:00:00".
std::string DecrementClockText(std::string_view clock_text);

}  // namespace engine
