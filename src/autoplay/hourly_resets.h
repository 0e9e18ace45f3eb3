#pragma once

#include "platform/clock.h"
#include "platform/date_time.h"
#include "session/game_session.h"

namespace autoplay {

// 五分时钟's periods: its own, and the one after a shutdown the system refused.
inline constexpr int kFiveMinutePeriodMs = 300000;
inline constexpr int kShutdownRetryPeriodMs = 120000;
// The first minutes of an hour in which the timer acts (a firing every 5 minutes
// meets them once or twice an hour).
inline constexpr int kLastActiveMinute = 5;

// One firing of 五分时钟, on the program's current session (blank or not). In the
// first minutes of the machine's local hour it carries out the scheduled shutdown
// or exit; in the first minutes of the game's hour it clears the three-hourly and
// hourly done flags, and at the game's day change resets the per-day state.
void OnFiveMinuteTimer(platform::ProgramTimer& timer);

// At the hour the settings name: shuts the machine down when 自动关机 is on (forced
// when 关机强制 is), else ends the program at once when 自动关软件 is on, without
// returning. 1 when it acted (`shutdown_began` then says whether the system took the
// request), 0 when it did nothing.
int CheckAutoShutdown(session::GameSession& session, int local_hour, bool& shutdown_began);

// The day change ("跨天初始化") at the game's date-time `game_now`.
void RunDayChange(session::GameSession& session, const platform::DateTime& game_now);

}  // namespace autoplay
