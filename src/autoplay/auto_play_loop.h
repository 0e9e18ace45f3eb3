#pragma once

#include "platform/clock.h"
#include "session/game_session.h"

namespace autoplay {

// The label of the time tab that shows the pass countdown.
inline constexpr const char* kPassCountdownLabel = "挂机时间";
// 挂机时钟's period between firings once it has fired.
inline constexpr int kAutoPlayPeriodMs = 3000;
// The pass countdown set at the end of a pass: soon when a timed event is due.
inline constexpr int kNextPassSeconds = 120;
inline constexpr int kNextPassWhenDueSeconds = 3;

// One firing of 挂机时钟 (the toolbar's "开始挂机" calls it at once too): runs a pass
// when the current session is in auto-play with its pass countdown at 0 and no pass
// running, then shows the countdown and re-arms the timer. The timer is off while
// the firing runs. Every step reads the program's current session anew.
void OnAutoPlayTimer(platform::ProgramTimer& timer);

// One pass, whether due or not: the keep-alive, the player refresh when asked for,
// the routines in order with the sweep wait, the panels, and the next countdown.
void RunPass();

// The pass's keep-alive: 1 when one was sent, 0 when the last was less than 10 s ago
// or the send was refused. The time is taken before the send, so a refused one counts.
int SendLoopKeepAlive(session::GameSession& session);

// The wait between the timed events and the rest of a pass: while the sweep
// countdown runs, no timed event is due, the loop is on and the link is up.
void RunSweepWait();

}  // namespace autoplay
