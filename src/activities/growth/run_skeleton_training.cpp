/*
 * Trains one partner's blood, skeleton and meridians with talismans, one unit at a time.
 * RunSkeletonTraining derives the cap from the player's level and goes through the talisman stacks
 * starting from the last. TrainStack first looks at the role, saves any pending values and stops
 * once all three reach the cap. For each unit it then trains, logs the gains, spends the unit and
 * saves. Finally it refreshes the role info and fighter number before a short wait.
 */
#include "activities/growth/run_skeleton_training.h"

#include <cstdint>
#include <string>

#include "activities/events/event_frame.h"
#include "activities/growth/item_stacks.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[根骨培养]";
constexpr int32_t kTalisman = 632;
constexpr int kFighterType = 11;

// The routine's own copy: the shared slots take other answers during its waits.
struct Skeleton {
  double blood = 0;
  double skeleton = 0;
  double meridians = 0;
};

Skeleton Read(const protocol::JsonValue& answer, bool pending) {
  const std::string suffix = pending ? "_temp" : "";
  return {handlers::ReadReal(answer, "blood" + suffix),
          handlers::ReadReal(answer, "skeleton" + suffix),
          handlers::ReadReal(answer, "meridians" + suffix)};
}

bool AtCap(const Skeleton& v, double cap) {
  // All three values must reach the cap within 1e-7; any one still below it keeps training going.
  return v.blood - cap >= -1e-7 && v.skeleton - cap >= -1e-7 && v.meridians - cap >= -1e-7;
}

std::string Gain(double now, double before) {
  // The difference is truncated toward zero, so a gain of 12.9 is logged as 12.
  return std::to_string(static_cast<int64_t>(now - before));
}

enum class Outcome { kNextStack, kEnd };

Outcome TrainStack(session::GameSession& s, int32_t pos, int32_t role_id, double cap) {
  app::LogLine(s, kTag, "查看");
  protocol::JsonParse(s.responses.shared_answer, "{}");
  handlers::RequestRoleGetSkeleton(s, role_id);
  if (!CanGoOn(s)) return Outcome::kEnd;
  Skeleton current = Read(s.responses.shared_answer, false);
  const Skeleton pending = Read(s.responses.shared_answer, true);
  // Any pending value above zero is saved first and taken as the current values, so the cap check
  // and the gain logs start from it.
  if (pending.blood > 1e-7 || pending.skeleton > 1e-7 || pending.meridians > 1e-7) {
    app::LogLine(s, kTag, "保存");
    handlers::RequestRoleSaveSkeleton(s, role_id, 1);
    if (!CanGoOn(s)) return Outcome::kEnd;
    current = pending;
  }
  if (AtCap(current, cap)) {
    app::LogLine(s, kTag, "培养到上限了");
    // Reaching the cap at this look switches the setting off, so later passes return at the
    // setting check.
    session::SetSettingBool(s.settings, "自动灵符培养", false);
    return Outcome::kEnd;
  }
  const session::ItemEntry* stack = FindStack(s, pos, kTalisman);
  if (!stack) return Outcome::kNextStack;
  const int32_t count = stack->num;
  for (int32_t j = 1; j <= count; ++j) {
    protocol::JsonParse(s.responses.shared_answer2, "{}");
    s.responses.answered = 0;
    app::LogLine(s, kTag, "灵符培养");
    handlers::RequestRoleTrainSkeleton(s, pos, 1, role_id);
    if (!CanGoOn(s) || s.responses.answered == 0) return Outcome::kEnd;
    const Skeleton result = Read(s.responses.shared_answer2, true);
    app::LogLine(s, kTag,
                 "气血+" + Gain(result.blood, current.blood) + ",骨络+" +
                     Gain(result.skeleton, current.skeleton) + ",经脉+" +
                     Gain(result.meridians, current.meridians));
    // The unit is spent after the train answer and before the save; the last unit carries the
    // flag.
    SpendUnit(s, pos, kTalisman, j == count);
    s.responses.answered = 0;
    app::LogLine(s, kTag, "保存");
    handlers::RequestRoleSaveSkeleton(s, role_id, 1);
    if (!CanGoOn(s) || s.responses.answered == 0) return Outcome::kEnd;
    current = result;
    handlers::RequestRoleGetRoleInfo(s, role_id, 1);
    if (!CanGoOn(s)) return Outcome::kEnd;
    handlers::RequestRoleGetModuleFighterNum(s, kFighterType);
    if (!CanGoOn(s)) return Outcome::kEnd;
    // The setting stays on: the next pass finds the cap at its look and switches it off.
    if (AtCap(current, cap)) {
      app::LogLine(s, kTag, "培养到上限了");
      return Outcome::kEnd;
    }
    // When WaitStep fails, the run ends.
    if (!events::WaitStep(s, 200)) return Outcome::kEnd;
    // Gone from a list that an answer replaced.
    if (!FindStack(s, pos, kTalisman)) break;
  }
  return Outcome::kNextStack;
}

}  // namespace

void RunSkeletonTraining(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "根骨")) return;
  if (!session::SettingBool(s.settings, "自动灵符培养")) return;

  // Example: level 50 gives a cap of 50 * 4 + 20 = 220.
  const double cap = static_cast<double>(s.player.level) * 4 + 20;
  const int32_t role_id = session::SettingInt(s.settings, "灵符培养伙伴");
  // Each place is checked again because an earlier stack's waits may have replaced the item list.
  for (int32_t pos : StackPlacesFromLast(s, kTalisman)) {
    if (!FindStack(s, pos, kTalisman)) continue;
    if (TrainStack(s, pos, role_id, cap) == Outcome::kEnd) return;
  }
}

}  // namespace growth
