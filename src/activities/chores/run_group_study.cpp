/*
 * Raises guild learn types with guild contribution. RunGroupStudy checks the gate, resets
 * study_info and asks for the study info. It gives up when the book-house level is missing or not
 * positive, or when contribution is below 500. For each ticked type in kTypes order it raises one
 * level per request while the cost from GroupLearnLevelList is positive, affordable and the level
 * is still below the book house. It writes the reduced contribution back into study_info, so later
 * types see only what is left. A final info request follows only when some raise was made.
 */
#include "activities/chores/run_group_study.h"

#include <array>
#include <string>

#include "activities/chores/group_study_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/event_schedule.h"
#include "handlers/game_data_lookup.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "protocol/protocol_lookup.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr int64_t kLeastContribution = 500;

struct LearnType {
  const char* level_member;
  const char* constant;  // its wire value is the game's, read from the definition
  const char* log_text;
};

// In the order of the check list 设置_武学列表框.
constexpr std::array<LearnType, 10> kTypes = {{
    {"learn_hth", "Group.LEARN_TYPE_HTH", "【生命】武学升级->Lv."},
    {"learn_atk", "Group.LEARN_TYPE_ATK", "【攻击】武学升级->Lv."},
    {"learn_def", "Group.LEARN_TYPE_DEF", "【防御】武学升级->Lv."},
    {"learn_spe", "Group.LEARN_TYPE_SPE", "【速度】武学升级->Lv."},
    {"learn_cul", "Group.LEARN_TYPE_CUL", "【内力】武学升级->Lv."},
    {"learn_hit", "Group.LEARN_TYPE_HIT", "【命中】武学升级->Lv."},
    {"learn_crh", "Group.LEARN_TYPE_CRH", "【暴击】武学升级->Lv."},
    {"learn_blk", "Group.LEARN_TYPE_BLK", "【格挡】武学升级->Lv."},
    {"learn_tnc", "Group.LEARN_TYPE_TNC", "【韧性】武学升级->Lv."},
    {"learn_dst", "Group.LEARN_TYPE_DST", "【破击】武学升级->Lv."},
}};

// The cost to raise from a level is column 1 of that level's GroupLearnLevelList row.
int64_t Cost(int64_t level) { return handlers::GameDataInt64("GroupLearnLevelList", level, 1); }

}  // namespace

void RunGroupStudy(session::GameSession& s) {
  if (s.state != 3) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  if (s.group.group_id <= 0) return;
  if (!session::SettingBool(s.settings, "自动武学升级")) return;

  protocol::JsonParse(s.responses.study_info, "{}");
  handlers::RequestGroupGetStudyInfo(s);
  if (!events::CanGoOn(s)) return;
  const protocol::JsonValue& study = s.responses.study_info;
  if (!protocol::JsonHasMember(study, "bookhouse_level")) return;
  const double bookhouse = handlers::ReadReal(study, "bookhouse_level");
  if (!(bookhouse > 1e-7)) return;
  if (handlers::ReadInt64(study, "contribution") < kLeastContribution) return;

  bool raised = false;
  for (size_t n = 1; n <= kTypes.size(); ++n) {
    // The flags are numbered from 1, so flag n selects kTypes[n - 1].
    if (!session::SettingFlag(s.settings, "武学升级_", static_cast<int>(n))) continue;
    const LearnType& type = kTypes[n - 1];
    // Afresh for each type: what the earlier types left.
    int64_t budget = handlers::ReadInt64(s.responses.study_info, "contribution");
    int64_t level = handlers::ReadInt64(s.responses.study_info, type.level_member);
    int64_t cost = Cost(level);
    // Each raise spends a positive cost and lifts the level toward the book house.
    while (cost > 0 && budget >= cost && level - bookhouse < -1e-7) {
      s.responses.answered = 0;
      app::LogLine(s, "[帮派]", type.log_text + std::to_string(level + 1));
      RequestGroupLearn(s, protocol::CnumConstant(app::Program().definitions, type.constant));
      // An unanswered raise ends the run without the closing info request.
      if (!events::CanGoOn(s) || s.responses.answered == 0) return;
      raised = true;
      budget -= cost;
      // Written back so the next type's fresh read of contribution sees the spent amount.
      protocol::JsonSetMember(s.responses.study_info, "contribution", budget);
      ++level;
      cost = Cost(level);
    }
  }
  if (raised) handlers::RequestGroupGetStudyInfo(s);
}

}  // namespace chores
