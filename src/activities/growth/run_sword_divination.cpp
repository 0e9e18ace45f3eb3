#include "activities/growth/run_sword_divination.h"

#include <algorithm>

#include "activities/events/event_frame.h"
#include "activities/growth/daily_growth_requests.h"
#include "app/log_writer.h"
#include "handlers/practice_requests.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr int32_t kTopValue = 90;
constexpr int32_t kDailyDivinations = 2;

}  // namespace

void RunSwordDivination(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (!session::SettingBool(s.settings, "自动剑卜") || s.timers.sweep_countdown != 0) return;
  if (s.counters.divinations <= 0) return;

  s.responses.answered = 0;
  s.responses.number = 0;
  RequestSwordDivinationInfo(s);
  if (!events::CanGoOn(s)) return;
  if (s.responses.answered == 0 || s.counters.divinations <= 0) return;
  if (s.responses.number >= kTopValue) {
    // Asking again each pass would end practice each pass for nothing.
    s.counters.divinations = 0;
    return;
  }
  if (s.run_state.practice_status == 1) {
    handlers::RequestEndPractice(s);
    if (!events::CanGoOn(s)) return;
  }
  // The answer counts the divinations made of the day's two; a negative count made
  // would ask for more than the day has.
  const int32_t count = std::min(s.counters.divinations, kDailyDivinations);
  for (int32_t i = 0; i < count; ++i) {
    app::LogLine(s, "[剑卜]", "剑卜");
    RequestSwordDivinationDivination(s);
    if (!events::CanGoOn(s)) return;
    if (s.responses.number >= kTopValue) break;
  }
  s.counters.divinations = 0;
}

}  // namespace growth
