#pragma once

#include <cstdint>

#include "platform/date_time.h"
#include "session/game_session.h"

namespace engine {

// The list view that shows today's schedule.
inline constexpr const char* kScheduleList = "活动_列表框";

// Rebuilds today's event windows (the game's UTC+8 day of the server clock) from
// the tables ConfigActivity and ActivityDescList, and the list that shows them.
void RebuildActivitySchedule(session::GameSession& session);

// For an event's activity number: -1 when no window of it is left today, 0 when
// one is open (or when every event counts as open), else the seconds until the
// earliest window that has not ended starts.
int FindEventWindow(const session::GameSession& session, int kind);

// Whether the championship is unlocked, by its FuncList row "与谁争锋" or, when the
// table has none of that name, "谁与争锋"; a missing row counts as locked.
bool ChampionshipUnlocked(const session::GameSession& session);

// 1 when the camp contest, holy-land defence, rabbit invasion, guild school or
// championship is switched on, unlocked and due now (its countdown at 0); else 0.
int IsTimedEventDue(const session::GameSession& session);

// The schedule's text of a window: start and end as "HH:MM-HH:MM" (hours past 24
// when the window runs past midnight).
std::string WindowTimesText(int hour, int minute, int64_t length_seconds);

}  // namespace engine
