#include "activities/growth/run_free_painting.h"

#include <algorithm>

#include "activities/events/event_frame.h"
#include "activities/growth/daily_growth_requests.h"
#include "app/log_writer.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr int32_t kDailyPaintings = 3;

}  // namespace

void RunFreePainting(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动免费作画")) return;
  if (s.counters.free_paintings <= 0) return;

  s.responses.answered = 0;
  RequestCyclePaintMasterInfo(s);
  if (!events::CanGoOn(s)) return;
  if (s.responses.answered == 0 || s.counters.free_paintings <= 0) return;
  // The answer counts the paintings made of the day's three; a negative count made
  // would ask for more than the day has.
  const int32_t count = std::min(s.counters.free_paintings, kDailyPaintings);
  for (int32_t i = 0; i < count; ++i) {
    app::LogLine(s, "[魔画大师]", "免费作画");
    RequestCyclePaintMasterPaint(s, 0);
    if (!events::CanGoOn(s)) return;
  }
  s.counters.free_paintings = 0;
}

}  // namespace growth
