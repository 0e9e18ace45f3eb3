/*
 * Starts seated practice on the town's point when practice_status is 0. It ends practice when the
 * status is 1 and the practice countdown is 0, so a later pass starts it again. A running sweep, a
 * state other than 3, a locked feature or the setting being off leaves practice untouched.
 */
#include "activities/chores/run_practice.h"

#include "activities/chores/sweep_requests.h"
#include "activities/events/event_frame.h"
#include "activities/events/walk_to_town_point.h"
#include "engine/game_data_lookups.h"
#include "handlers/practice_requests.h"
#include "session/settings_access.h"

namespace chores {

void RunPractice(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "练功")) return;
  if (s.timers.sweep_countdown > 0) return;
  if (!session::SettingBool(s.settings, "自动打坐练功")) return;

  if (s.run_state.practice_status == 0) {
    events::WalkToTownPoint(s, s.player.town_id);
    if (!events::CanGoOn(s)) return;
    RequestPracticeStartPractice(s);
    if (!events::CanGoOn(s)) return;
  }
  if (s.run_state.practice_status == 1 && s.timers.practice_countdown == 0) {
    handlers::RequestEndPractice(s);
  }
}

}  // namespace chores
