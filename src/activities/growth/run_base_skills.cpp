/*
 * Raises the base skills of the partners listed in 基础功伙伴, each skill by as many levels as the
 * skill points buy. RunBaseSkills fetches the skills info once if it lacks base_skills, then walks
 * each role's entry members in order. For each member, RaiseBaseSkill checks it against
 * BaseSkillInfoList and BaseSkillLevelList and asks CountAffordableBaseSkillLevels how far the
 * points reach. It then sends one request for that many levels and, on an answer, updates the
 * cached level and the skill points. The cached skills_info and player.skill_point can change
 * through other answers that arrive during each wait.
 */
#include "activities/growth/run_base_skills.h"

#include <array>
#include <string>
#include <vector>

#include "activities/events/event_frame.h"
#include "activities/growth/growth_requests.h"
#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[技能]";

bool HasRow(std::string_view table, int64_t id) {
  // A row counts as present when the lookup returns any JSON type other than empty.
  return protocol::JsonGetType(handlers::GameDataRow(table, id)) != protocol::kJsonEmpty;
}

protocol::JsonValue RoleEntryOf(const session::GameSession& s, int32_t role_id) {
  const protocol::JsonValue list = protocol::JsonGetMember(s.responses.skills_info, "base_skills");
  const int n = protocol::JsonArrayLength(list);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(list, i);
    if (handlers::NumbersEqual(handlers::ReadReal(entry, "role_id"), role_id)) return entry;
  }
  // Returns an empty value when no base_skills entry matches; the caller's object-type check then
  // skips the role.
  return {};
}

// Whether the run can go on.
bool RaiseBaseSkill(session::GameSession& s, int32_t role_id, const std::string& name,
                    int32_t role_level, const std::string& member) {
  // Members that are not level columns map to 0, which the type < 1 check below turns away.
  const int32_t type = BaseSkillColumn(member);
  // Read afresh: the slot may have been replaced during an earlier raise's wait.
  protocol::JsonValue entry = RoleEntryOf(s, role_id);
  const int32_t level = handlers::ReadInt(entry, member);
  if (!HasRow("BaseSkillInfoList", type)) return true;
  // Column 4 of the skill's row holds the role level it needs: a role at level 30 against 35 gives
  // -5 and is skipped.
  if (role_level - handlers::GameDataInt("BaseSkillInfoList", type, 4) < 0) return true;
  if (!member.starts_with("skill_level_")) return true;
  // No raise happens once the skill is at or above the role's level, or when the next level has no
  // row.
  if (level >= role_level || !HasRow("BaseSkillLevelList", int64_t{level} + 1)) return true;
  const AffordableLevels afford = CountAffordableBaseSkillLevels(s, level, role_level);
  if (afford.count < 1 || type < 1) return true;
  app::LogLine(s, kTag,
               name + "升级基础功【" + handlers::GameDataText("BaseSkillInfoList", type, 1) +
                   "】," + std::to_string(level) + "->" + std::to_string(level + afford.count));
  s.responses.answered = 0;
  RequestSkillAddBaseSkillPoint(s, role_id, afford.count, type);
  if (!CanGoOn(s)) return false;
  if (s.responses.answered == 0) {
    app::LogLine(s, kTag, name + "升级失败，阅历=" + std::to_string(s.player.skill_point));
    return true;
  }
  entry = RoleEntryOf(s, role_id);
  // The entry is found again after the wait before its member is raised by the count that was
  // sent.
  protocol::JsonSetMember(entry, member,
                          static_cast<double>(handlers::ReadReal(entry, member) + afford.count));
  // The points are overwritten only with a remainder of at least 1 that differs from the current
  // value; a remainder of 0 leaves skill_point as it was.
  if (afford.points_left >= 1 && afford.points_left != s.player.skill_point) {
    s.player.skill_point = afford.points_left;
  }
  return true;
}

}  // namespace

int32_t FindOwnRole(const session::GameSession& s, int32_t role_id) {
  for (const session::RoleEntry& role : s.roles) {
    if (role.role_id == role_id) return role.level;
  }
  return -1;
}

int32_t BaseSkillColumn(std::string_view member) {
  static constexpr std::array<std::string_view, 11> kMembers = {
      "skill_level_hth", "skill_level_atk", "skill_level_def", "skill_level_spe",
      "skill_level_cul", "skill_level_cri", "skill_level_blk", "skill_level_dge",
      "skill_level_hit", "skill_level_ten", "skill_level_des"};
  for (size_t i = 0; i < kMembers.size(); ++i) {
    // Types are the 1-based place in this list, so skill_level_def gives 3.
    if (member == kMembers[i]) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

AffordableLevels CountAffordableBaseSkillLevels(const session::GameSession& s, int32_t level,
                                                int32_t role_level) {
  // points_left starts at the current points, so a count of 0 reports them unchanged.
  AffordableLevels out{0, s.player.skill_point};
  int64_t points = s.player.skill_point;
  while (level < role_level) {
    if (!HasRow("BaseSkillLevelList", int64_t{level} + 1)) break;
    const int64_t cost = handlers::GameDataInt64("BaseSkillLevelList", int64_t{level} + 1, 2);
    // Points equal to the cost do not buy the level. With 100 points and costs of 40 then 60, the
    // first level is bought (100 > 40), leaving 60; 60 is not above 60, so the result is count 1
    // with 60 points left.
    if (points <= cost) break;
    ++out.count;
    points -= cost;
    ++level;
  }
  out.points_left = static_cast<int32_t>(points);
  return out;
}

void RunBaseSkills(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动基础功升级")) return;

  if (!protocol::JsonHasMember(s.responses.skills_info, "base_skills")) {
    protocol::JsonParse(s.responses.skills_info, "{}");
    RequestSkillGetAllSkillsInfo(s);
    if (!CanGoOn(s)) return;
  }
  // A copy: the settings may be saved from the window during a wait.
  const std::vector<int32_t> role_ids = session::SettingIntList(s.settings, "基础功伙伴");
  for (int32_t role_id : role_ids) {
    const std::string name = role_id == s.player.role_id
                                 ? s.player.nickname
                                 : handlers::GameDataText("RoleList", role_id, 1);
    const int32_t role_level = FindOwnRole(s, role_id);
    // A role missing from the own partner list comes back as -1 and is skipped, as is a role at
    // level 0.
    if (role_level <= 0) continue;
    const protocol::JsonValue entry = RoleEntryOf(s, role_id);
    if (protocol::JsonGetType(entry) != protocol::kJsonObject) continue;
    // The decoder built the members in the definition's field order, which is the
    // order the points go in.
    const std::vector<std::string> members = protocol::JsonMemberNames(entry);
    for (const std::string& member : members) {
      // A false return means the session cannot go on, which ends the whole run and not just this
      // role.
      if (!RaiseBaseSkill(s, role_id, name, role_level, member)) return;
    }
  }
}

}  // namespace growth
