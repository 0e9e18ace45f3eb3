/*
 * Blocks the caller through a running sweep: the countdown is seeded from the round count and
 * shown, then the loop only reads it, pumping events for up to 1 s at a time until it drops below
 * 1 or the session must stop.
 */
#include "activities/chores/sweep_wait.h"

#include <algorithm>
#include <limits>

#include "activities/events/event_frame.h"
#include "activities/events/shared_requests.h"
#include "app/log_writer.h"
#include "engine/event_schedule.h"
#include "engine/second_tick.h"
#include "engine/town_moves.h"
#include "platform/event_pump.h"
#include "platform/services.h"

namespace chores {

namespace {

constexpr int64_t kSecondsPerSweep = 30;
constexpr int kWaitStepMs = 1000;

bool WaitGoesOn(const session::GameSession& s) { return s.state == 3 && events::CanGoOn(s); }

}  // namespace

void WaitOutSweep(session::GameSession& s, int32_t rounds) {
  // Negative rounds count as 0; the 64-bit product is then clamped to int32, so 10 rounds give 300
  // s.
  const int64_t seconds = std::max<int64_t>(rounds, 0) * kSecondsPerSweep;
  s.timers.sweep_countdown =
      static_cast<int32_t>(std::min<int64_t>(seconds, std::numeric_limits<int32_t>::max()));
  app::LogLine(s, "[城市副本]",
               "副本扫荡时间：" +
                   engine::ConvertClockText(static_cast<long long>(s.timers.sweep_countdown)));
  // The tick counts the label down from here, as it counts the countdown.
  platform::Ui().RefreshPanel(platform::Panel::CountdownLabels);
  // Pushes may lengthen the countdown; Raid.Stop's answer zeroes it.
  while (s.timers.sweep_countdown >= 1 && WaitGoesOn(s)) {
    platform::WaitPumpingUntil(platform::CurrentClock(), kWaitStepMs,
                               [&s] { return !WaitGoesOn(s); });
    // The pump returns early once WaitGoesOn turns false, so it is checked again here.
    if (!WaitGoesOn(s)) return;
    if (engine::IsTimedEventDue(s) != 0) {
      events::RequestRaidStop(s);
      // Town entry only follows a stop that left the session able to go on.
      if (!events::CanGoOn(s)) return;
      engine::RequestTownEnter(s, s.player.town_id);
      return;
    }
  }
}

}  // namespace chores
