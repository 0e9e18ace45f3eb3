/*
 * Runs the dawn cave forging once per pass. After the gate checks it refreshes the awake data,
 * asks for the forge info and collects a forging whose progress reads 1. It then forges and
 * finishes as many times as the awake counter held when the loop began. Each forging is a forge
 * request followed by a finish request, and the pair counts as answered only when both were
 * answered; any answered pair resets the unanswered streak.
 */
#include "activities/growth/run_awake_forge.h"

#include "activities/events/event_frame.h"
#include "activities/growth/daily_growth_requests.h"
#include "app/log_writer.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr const char* kTag = "[晓月洞天]";
constexpr int kUnansweredInARow = 3;

}  // namespace

void RunAwakeForge(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "晓月洞天")) return;
  // Any nonzero result from the timed-event check skips the whole pass.
  if (engine::IsTimedEventDue(s) != 0) return;
  if (!session::SettingBool(s.settings, "自动晓月洞天")) return;
  if (s.counters.awake <= 0) return;

  RequestAwakeAllAwake(s);
  if (!events::CanGoOn(s)) return;
  s.responses.answered = 0;
  RequestAwakeForgeInfo(s);
  if (!events::CanGoOn(s) || s.responses.answered == 0) return;
  const protocol::JsonValue info = s.responses.shared_answer;
  if (protocol::JsonHasMember(info, "progress") &&
      handlers::NumbersEqual(handlers::ReadReal(info, "progress"), 1)) {
    RequestAwakeFinish(s);
    if (!events::CanGoOn(s)) return;
  }
  // The server's count (flowers), up to 32,767: a silent server would hold the pass
  // 10 s a forging, so three unanswered in a row end the run.
  const int32_t count = s.counters.awake;
  int unanswered = 0;
  // Example: with a count of 10 and the first three pairs unanswered, the loop stops after i
  // reaches 2, with unanswered at 3.
  for (int32_t i = 0; i < count && unanswered < kUnansweredInARow; ++i) {
    app::LogLine(s, kTag, "开始修炼");
    s.responses.answered = 0;
    RequestAwakeForge(s, 0);
    if (!events::CanGoOn(s)) return;
    bool answered = s.responses.answered != 0;
    app::LogLine(s, kTag, "结束修炼");
    s.responses.answered = 0;
    RequestAwakeFinish(s);
    if (!events::CanGoOn(s)) return;
    answered = answered && s.responses.answered != 0;
    unanswered = answered ? 0 : unanswered + 1;
  }
}

}  // namespace growth
