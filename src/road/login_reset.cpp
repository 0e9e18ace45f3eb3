#include "road/login_reset.h"

#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "platform/services.h"
#include "protocol/json_value.h"
#include "session/settings_access.h"
#include "session/settings_record.h"

namespace session {

namespace {

using platform::ComboItem;
using protocol::JsonValue;

void ResetLists(GameSession& s) {
  s.roles.clear();
  s.items.clear();
  s.defeats.clear();
  s.rob_defeats.clear();
  s.schedule.clear();
  s.events.twin_dragons.blacklist.clear();
  s.events.multi_mission.texts.clear();
}

void ResetCountersAndEvents(GameSession& s) {
  ActivityCounters& c = s.counters;
  c.convoys_left = 1;
  c.robberies_left = 1;
  c.chop_goblin_times = 1;
  c.ghost_mission_times = 1;
  c.bounty_awards = 1;
  c.arena_times = 10;
  c.free_sword_draws = 1;
  c.despair_power = 120;
  c.rabbit_treasure_times = 1;
  c.free_paintings = 1;
  c.divinations = 1;
  c.kendo_fights = 0;
  c.trial_fights = 0;
  s.run_state.goblin_state = 0;
  s.player.bag_size = -1;

  TimedEventState& e = s.events;
  for (int32_t* window : {&e.holy_land.window, &e.multi_mission.window, &e.twin_dragons.window,
                          &e.sword_tournament.window, &e.camp.window, &e.ice_fire.window,
                          &e.peak_duel.window, &e.rabbit_invasion.window, &e.guild_fight.window,
                          &e.championship.window, &e.guild_school.window, &e.guild_battle.window,
                          &e.cross_contest.window, &e.panning.window}) {
    *window = -1;
  }
  e.sword_tournament.remain_times = 1;
  e.panning.wear = 1;
}

void ResetAnswerSlots(ResponseStore& r) {
  for (JsonValue* slot :
       {&r.formation_info, &r.skills_info, &r.trial_info, &r.ghosts, &r.reward_list,
        &r.team_cooperate, &r.study_info, &r.train_buddies, &r.hero_info, &r.set_infos,
        &r.prison_rabbit_info, &r.side_quests, &r.soul_info, &r.sword_soul_info, &r.world_situation,
        &r.rabbit_treasure_info, &r.fighter_nums}) {
    protocol::JsonParse(*slot, "{}");
  }
}

// A member name or column read as a whole decimal number; nullopt otherwise.
bool ParseNumber(const std::string& text, double& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, out);
  return error == std::errc() && end == last;
}

double ColumnNumber(const JsonValue& row, int column) {
  return protocol::JsonAsDouble(protocol::JsonArrayElement(row, column));
}

std::string ColumnText(const JsonValue& row, int column) {
  const JsonValue cell = protocol::JsonArrayElement(row, column);
  if (protocol::JsonGetType(cell) == protocol::kJsonDouble) {
    const double d = protocol::JsonAsDouble(cell);
    // Whole numbers read as the game's tools print them.
    if (d == static_cast<double>(static_cast<int64_t>(d))) {
      return std::to_string(static_cast<int64_t>(d));
    }
  }
  return protocol::JsonAsText(cell);
}

int32_t MemberValue(const std::string& name) {
  double value = 0;
  return ParseNumber(name, value) ? static_cast<int32_t>(value) : 0;
}

// One item per row of a game-data table that passes `keep`, behind the fixed items.
std::vector<ComboItem> TableItems(
    std::vector<ComboItem> items, std::string_view table,
    const std::function<std::string(const JsonValue& row)>& text,
    const std::function<bool(const std::string& name, const JsonValue& row)>& keep = {}) {
  const JsonValue rows = protocol::JsonGetMember(app::Program().data_tables.tables, table);
  for (const std::string& name : protocol::JsonMemberNames(rows)) {
    const JsonValue row = protocol::JsonGetMember(rows, name);
    if (keep && !keep(name, row)) continue;
    items.push_back({text(row), MemberValue(name)});
  }
  return items;
}

void FillMultiMissionCombo() {
  platform::Ui().FillComboBox("设置_多人关卡列表框",
                              TableItems({{"随机副本", -1}, {"最高副本", 0}}, "MultiMissionList",
                                         [](const JsonValue& row) {
                                           return ColumnText(row, 1) + "-Lv." + ColumnText(row, 20);
                                         }),
                              -1);
}

void FillDespairLandCombos() {
  const std::vector<ComboItem> items = TableItems(
      {{"最高副本", 0}}, "DespairLandMapList",
      [](const JsonValue& row) { return ColumnText(row, 2) + "-Lv." + ColumnText(row, 6); });
  platform::Ui().FillComboBox("设置_绝望之地关卡框", items, -1);
  platform::Ui().FillComboBox("设置_绝望之地关卡框2", items, -1);
}

void FillShadowTownCombo() {
  platform::Ui().FillComboBox(
      "设置_影界城市框",
      TableItems(
          {{"最高影界", 0}}, "TownList", [](const JsonValue& row) { return ColumnText(row, 2); },
          [](const std::string& name, const JsonValue& row) {
            double id = 0;
            return ParseNumber(name, id) && id >= 4 && id <= 100 && ColumnNumber(row, 1) < 990000;
          }),
      0);
}

void FillTrialCombo() {
  platform::Ui().FillComboBox("设置_试练副本框",
                              TableItems({{"最高副本", 0}}, "TrialList",
                                         [](const JsonValue& row) { return ColumnText(row, 1); }),
                              0);
}

// The stage ids come from the table, so that a chosen stage reads as the id the
// treasure realm fights.
void FillRabbitTreasureCombo() {
  platform::Ui().FillComboBox("设置_宝藏密境列表框",
                              TableItems({{"最高副本", 0}}, "RabbitTreasureList",
                                         [](const JsonValue& row) {
                                           return ColumnText(row, 1) + "-Lv." + ColumnText(row, 2);
                                         }),
                              0);
}

void FillMissionCombos() {
  platform::Ui().FillComboBox(
      "设置_城市副本列表框",
      TableItems(
          {{"最高副本", 0}}, "MissionList", [](const JsonValue& row) { return ColumnText(row, 3); },
          [](const std::string&, const JsonValue& row) { return ColumnNumber(row, 10) == 1; }),
      0);
  platform::Ui().FillComboBox("设置_英雄开始副本列表框",
                              TableItems({}, "ChallengeMissionSetList",
                                         [](const JsonValue& row) { return ColumnText(row, 2); }),
                              0);
}

}  // namespace

void ResetSessionForLogin(GameSession& session, bool relogin) {
  ResetLists(session);
  if (!relogin) {
    // Read before the load reaches the account's file (a loss during the login, a push
    // in the load), settings are the table's defaults, not zeros.
    if (!session.settings.loaded) ApplySettingDefaults(session.settings);
    SetSettingIntList(session.settings, "强化装备列表", {});
    SetSettingIntList(session.settings, "训练伙伴列表", {});
  }
  ResetCountersAndEvents(session);
  ResetAnswerSlots(session.responses);
  FillMultiMissionCombo();
  FillDespairLandCombos();
  FillShadowTownCombo();
  FillTrialCombo();
  FillMissionCombos();
  FillRabbitTreasureCombo();
}

}  // namespace session
