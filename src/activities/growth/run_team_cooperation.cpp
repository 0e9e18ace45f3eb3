/*
 * Raises team-cooperation levels with friendship points for each type whose setting flag is on and
 * whose level requirement the player meets. The levels come from responses.team_cooperate and are
 * fetched only when missing. A type's next level is its current level plus one, and the cost of
 * that level is column 2 of its TeamCooperateLevelList row. RaiseType repeats raise requests,
 * subtracting each cost locally, until the points, the player's level or the cost table stop it.
 * It then requests the levels again once.
 */
#include "activities/growth/run_team_cooperation.h"

#include <array>
#include <string>

#include "activities/events/event_frame.h"
#include "activities/growth/growth_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[队伍]";

struct CooperationType {
  int32_t value;
  int32_t level_needed;  // 0: none
  const char* log_text;
};

// In the order of the check list 设置_配合列表框, which is neither that of the values
// nor that of the levels.
constexpr std::array<CooperationType, 10> kTypes = {{
    {0, 0, "【生命】配合升级->Lv."},
    {2, 0, "【攻击】配合升级->Lv."},
    {3, 0, "【防御】配合升级->Lv."},
    {1, 0, "【速度】配合升级->Lv."},
    {6, 50, "【命中】配合升级->Lv."},
    {9, 40, "【内力】配合升级->Lv."},
    {4, 60, "【暴击】配合升级->Lv."},
    {7, 70, "【格挡】配合升级->Lv."},
    {10, 80, "【韧性】配合升级->Lv."},
    {11, 80, "【破击】配合升级->Lv."},
}};

// A level with no row stops the raising of its type.
bool HasCostRow(int32_t level) {
  return protocol::JsonGetType(handlers::GameDataRow("TeamCooperateLevelList", level)) !=
         protocol::kJsonEmpty;
}

int32_t NextLevel(const session::GameSession& s, int32_t type) {
  const protocol::JsonValue levels = protocol::JsonGetMember(s.responses.team_cooperate, "levels");
  const int n = protocol::JsonArrayLength(levels);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(levels, i);
    if (handlers::NumbersEqual(handlers::ReadReal(entry, "team_cooperate_type"), type)) {
      return handlers::ReadInt(entry, "level") + 1;
    }
  }
  // -1 when the answer lists no such type; the loop's next > 0 test keeps that type from being
  // raised.
  return -1;
}

// Whether the run can go on after the type.
bool RaiseType(session::GameSession& s, const CooperationType& type) {
  int32_t next = NextLevel(s, type.value);
  if (!HasCostRow(next)) return true;
  int64_t cost = handlers::GameDataInt64("TeamCooperateLevelList", next, 2);
  bool raised = false;
  // Friendship points must lie strictly above the cost.
  while (int64_t{s.player.friend_point} > cost && next > 0 && next < s.player.level) {
    app::LogLine(s, kTag, type.log_text + std::to_string(next));
    s.responses.answered = 0;
    RequestRoleAddTeamCooperateLevel(s, type.value);
    if (!CanGoOn(s)) return false;
    // An unanswered raise stops only this type, and the run moves on to the next one.
    if (s.responses.answered == 0) break;
    raised = true;
    // Above the cost: what is left fits the points' own width.
    s.player.friend_point = static_cast<int32_t>(s.player.friend_point - cost);
    ++next;
    if (!HasCostRow(next)) break;
    cost = handlers::GameDataInt64("TeamCooperateLevelList", next, 2);
    // A failed wait ends the whole run, just as a lost session does.
    if (!events::WaitStep(s, 500)) return false;
  }
  if (!raised) return true;
  handlers::RequestTeamCooperate(s);
  return CanGoOn(s);
}

}  // namespace

void RunTeamCooperation(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "队伍配合")) return;
  if (!session::SettingBool(s.settings, "自动配合升级")) return;

  // If the levels are still missing after the fetch, the run ends.
  if (!protocol::JsonHasMember(s.responses.team_cooperate, "levels")) {
    handlers::RequestTeamCooperate(s);
    if (!CanGoOn(s)) return;
    if (!protocol::JsonHasMember(s.responses.team_cooperate, "levels")) return;
  }
  // n counts from 1 because the setting flags are numbered from 1 in kTypes' order.
  for (size_t n = 1; n <= kTypes.size(); ++n) {
    const CooperationType& type = kTypes[n - 1];
    if (!session::SettingFlag(s.settings, "配合升级_", static_cast<int>(n))) continue;
    if (type.level_needed > s.player.level) continue;
    if (!RaiseType(s, type)) return;
  }
}

}  // namespace growth
