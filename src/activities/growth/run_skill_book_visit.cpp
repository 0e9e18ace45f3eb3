/*
 * Spends the stacks of item 387 one unit at a time on skill-book visit requests, going through the
 * positions that StackPlacesFromLast gives and looking each stack up again after every spend.
 * Nothing runs unless the session state is 3, the feature is unlocked and the setting is on. A
 * lost session or an unanswered request ends the whole run.
 */
#include "activities/growth/run_skill_book_visit.h"

#include "activities/events/event_frame.h"
#include "activities/growth/growth_requests.h"
#include "activities/growth/item_stacks.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr const char* kTag = "[英雄帖寻访]";
constexpr int32_t kInvitation = 387;

}  // namespace

void RunSkillBookVisit(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "秘籍领悟")) return;
  if (!session::SettingBool(s.settings, "自动英雄帖寻访")) return;

  for (int32_t pos : StackPlacesFromLast(s, kInvitation)) {
    const session::ItemEntry* stack = FindStack(s, pos, kInvitation);
    if (!stack) continue;
    // The count is read once, so the inner loop spends at most this many units, and u == n is
    // passed to SpendUnit for the final one.
    const int32_t n = stack->num;
    for (int32_t u = 1; u <= n; ++u) {
      s.responses.answered = 0;
      app::LogLine(s, kTag, "寻访");
      RequestSkillBookVisit(s, pos);
      if (!events::CanGoOn(s) || s.responses.answered == 0) return;
      SpendUnit(s, pos, kInvitation, u == n);
      // Gone from a list that an answer replaced: nothing left there to spend.
      if (!FindStack(s, pos, kInvitation)) break;
    }
  }
}

}  // namespace growth
