/*
 * Fills the guild study and team-cooperation level lists from the session's carried answers,
 * asking the server again when an answer lacks hth_level. It also empties the session's two
 * defeat-record lists. Each refresh button sends its request first and then runs the same list
 * refresh.
 */
#include "ui/guild_panels.h"

#include "engine/game_data_lookups.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "ui/panel_controls.h"

namespace ui {

namespace {

// Both list refreshes return at once outside these two session states.
bool InGame(const session::GameSession& s) { return s.state == 2 || s.state == 3; }

// Writes text such as 生命Lv.5 into the row; a missing list or a row past the list's end is left
// alone, so a shorter list shows fewer levels.
void SetItemText(QListWidget* list, int index, const std::string& word, int32_t level) {
  if (list && index < list->count()) {
    list->item(index)->setText(QText(word + "Lv." + std::to_string(level)));
  }
}

// The item of a team-cooperation type; -1 for a type without one.
int CooperateItem(int32_t type) {
  // A type's position in this table is its list row: type 6 is row 4 (命中), while types 5 and 8 are
  // absent and give -1.
  constexpr int32_t kTypes[] = {0, 2, 3, 1, 6, 9, 4, 7, 10, 11};
  for (int i = 0; i < 10; ++i) {
    if (kTypes[i] == type) return i;
  }
  return -1;
}

// Indexed by the row from CooperateItem, so its order follows kTypes.
constexpr const char* kCooperateWords[] = {"生命", "攻击", "防御", "速度", "命中",
                                           "内力", "暴击", "格挡", "韧性", "破击"};

}  // namespace

void RefreshGuildStudyList(QWidget& root, session::GameSession& s) {
  if (!InGame(s) || s.group.group_id == 0) return;
  // No carried answer has hth_level: the request goes out on every refresh.
  if (!protocol::JsonHasMember(s.responses.study_info, "hth_level")) {
    handlers::RequestGroupGetStudyInfo(s);
  }
  auto* list = FindControl<QListWidget>(root, "设置_武学列表框");
  const std::pair<const char*, const char*> items[] = {
      {"生命", "learn_hth"}, {"攻击", "learn_atk"}, {"防御", "learn_def"}, {"速度", "learn_spe"},
      {"内力", "learn_cul"}, {"命中", "learn_hit"}, {"暴击", "learn_crh"}, {"格挡", "learn_blk"},
      {"韧性", "learn_tnc"}, {"破击", "learn_dst"},
  };
  for (int i = 0; i < 10; ++i) {
    SetItemText(list, i, items[i].first,
                handlers::ReadInt(s.responses.study_info, items[i].second));
  }
}

void RefreshTeamCooperateList(QWidget& root, session::GameSession& s) {
  if (!InGame(s) || !engine::FeatureUnlocked(s, "队伍配合")) return;
  if (!protocol::JsonHasMember(s.responses.team_cooperate, "hth_level")) {
    handlers::RequestTeamCooperate(s);
  }
  auto* list = FindControl<QListWidget>(root, "设置_配合列表框");
  // Rows are chosen by each element's type, not its place in the array, so a type missing from the
  // answer leaves its row's text as it was.
  const protocol::JsonValue levels = protocol::JsonGetMember(s.responses.team_cooperate, "levels");
  const int n = protocol::JsonArrayLength(levels);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue level = protocol::JsonArrayElement(levels, i);
    const int item = CooperateItem(handlers::ReadInt(level, "team_cooperate_type"));
    if (item < 0) continue;
    SetItemText(list, item, kCooperateWords[item], handlers::ReadInt(level, "level"));
  }
}

void OnGuildStudyRefreshClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  // The request goes out even when an answer is carried; the refresh may send another while
  // hth_level is still missing.
  handlers::RequestGroupGetStudyInfo(*s);
  RefreshGuildStudyList(root, *s);
}

void OnCooperateRefreshClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  handlers::RequestTeamCooperate(*s);
  RefreshTeamCooperateList(root, *s);
}

void OnClearDefeatRecordsClicked() {
  if (!app::HasProgram()) return;
  std::shared_ptr<session::GameSession> s = app::Program().session;
  if (!s) return;
  s->defeats.clear();
  s->rob_defeats.clear();
}

}  // namespace ui
