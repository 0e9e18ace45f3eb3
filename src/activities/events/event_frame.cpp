/*
 * Provides the shared steps of event routines. CanGoOn ties each routine to its session being
 * current and not in state 4, and WaitStep pumps events while waiting. EventWindowWatch keeps
 * open-ended loops within an event window. FightEventBattle starts a fight: it clears the
 * battle-start record, sends the request, watches for attacker_player_ids and then hands over to
 * the battle runner.
 */
#include "activities/events/event_frame.h"

#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "road/current_session.h"
#include "session/settings_access.h"

namespace events {

// State 4 ends the routine, as does the session no longer being the current one.
bool CanGoOn(const session::GameSession& s) { return s.state != 4 && session::IsCurrentSession(s); }

bool WaitStep(session::GameSession& s, int ms) {
  // The predicate stops the wait as soon as the session can no longer go on.
  platform::WaitPumpingUntil(platform::CurrentClock(), ms, [&s] { return !CanGoOn(s); });
  return CanGoOn(s);
}

bool TakeEventWindow(session::GameSession& s, int32_t& window, int kind) {
  window = engine::FindEventWindow(s, kind);
  // A window of 0 means open now; any other value is stored for the caller.
  return window == 0;
}

EventWindowWatch::EventWindowWatch(int kind)
    : kind_(kind), start_ms_(platform::CurrentClock().MonotonicMs()) {}

bool EventWindowWatch::Open(session::GameSession& s, int32_t& window) const {
  int32_t now = -1;
  if (session::SettingBool(s.settings, "活动计划外")) {
    // With 活动计划外 the schedule is not consulted; once an hour has passed, `now` is still -1, so a
    // window word at 0 becomes -1.
    if (platform::CurrentClock().MonotonicMs() - start_ms_ < kUnscheduledEventLimitMs) return true;
  } else {
    now = engine::FindEventWindow(s, kind_);
    if (now == 0) return true;
  }
  // What a notification wrote meanwhile stands.
  if (window == 0) window = now;
  return false;
}

bool BattleStarted(const session::GameSession& s) {
  return protocol::JsonHasMember(s.battle.start_info, "attacker_player_ids") != 0;
}

void ClearBattleStart(session::GameSession& s) { protocol::JsonParse(s.battle.start_info, "{}"); }

bool WaitForBattleStart(session::GameSession& s, int steps, int step_ms,
                        const std::function<bool()>& go_on) {
  // All three conditions are checked before each step; an empty `go_on` counts as true.
  for (int i = 0; i < steps && !BattleStarted(s) && (!go_on || go_on()); ++i) {
    if (!WaitStep(s, step_ms)) return false;
  }
  return BattleStarted(s);
}

bool FightEventBattle(session::GameSession& s,
                      const std::function<int(session::GameSession&)>& send_start,
                      const BattleStartWait& wait) {
  // Cleared before sending, so a start recorded by an earlier fight cannot count as this one.
  ClearBattleStart(s);
  send_start(s);
  if (!CanGoOn(s)) return false;
  const bool started = WaitForBattleStart(s, wait.steps, wait.step_ms, wait.go_on);
  // With `fight_unseen` set, the runner runs even when no start was seen.
  if (!CanGoOn(s) || (!started && !wait.fight_unseen)) return false;
  engine::RunBattle(s, 0, 0, true);
  return true;
}

}  // namespace events
