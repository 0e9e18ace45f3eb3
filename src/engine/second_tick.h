#pragma once

#include <string>
#include <string_view>

#include "session/game_session.h"

namespace engine {

// The time tab's countdown labels, in the order the tick counts them down, and
// the list of the strengthening queues' remaining times (column 1).
inline constexpr const char* kCountdownLabels[] = {
    "练功时间", "体力时间", "扫荡时间", "比武时间",     "斩妖时间",
    "护送时间", "拦截时间", "挂机时间", "日常悬赏时间", "黑市刷新时间"};
inline constexpr const char* kStrengthenList = "强化时间_列表框";

// One second passed: counts every countdown of the session down (and the waits of
// the requests being awaited), advances the server clock and lets the window's
// countdown labels count down too.
void OnRunSecondTick(session::GameSession& session);

// "HH:MM:SS" of a number of seconds (decimal text); below 0 counts as 0; hours
// take as many digits as they need.
std::string ConvertClockText(std::string_view seconds);
std::string ConvertClockText(long long seconds);

// A label's clock text one second less, unless it is empty or "00:00:00".
void CountDownLabel(std::string_view label);
// Every cell of a list column one second less; "00:00:00" stays, as a free queue's
// time reads, and an empty cell stays empty.
void CountDownListColumn(std::string_view list, int column);

// The clock text one second less; a text of fewer than three parts gives "00:00:00".
std::string DecrementClockText(std::string_view clock_text);

}  // namespace engine
