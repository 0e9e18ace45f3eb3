/*
 * Checks HandleNotifyResponse, which takes a notification's action name and answer and updates the
 * game session and the log. Each test fills lookup tables with SetTable and prepares a session
 * with PrepareWith. It then hands a list of SwitchCase entries to HandlerProgram::RunCases: name,
 * action, answer text, a lambda that edits the expected records (nullptr when nothing should
 * change) and the expected log lines. The last test calls the handler directly and follows timed
 * events into the session's event records.
 */
#include "handlers/notify_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "session/settings_access.h"

namespace handlers {
namespace {

using session::ItemEntry;
using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;

// 2^53 + 1, which as a double rounds to 9007199254740992, the id sent in the neighbouring-id case,
// so that case passes only if ids are compared as 64-bit integers.
constexpr int64_t kOwnId = 9007199254740993;

// auto_quest decides whether a finished quest is logged; the second test runs with it off.
void PrepareWith(session::GameSession& s, bool auto_quest) {
  s.player.player_id = kOwnId;
  s.player.role_id = 51;
  s.player.level = 30;
  s.player.max_exp = 7000;
  s.player.town_id = 4;
  s.player.func_key = 100;
  s.player.coins = 5;
  // Entries read as {item id, position, count}, as the Item_change cases show; position 62 lies
  // past 61, which a case below names the bag's last place.
  s.items = {ItemEntry{0, 0, 0}, ItemEntry{10, 6, 1}, ItemEntry{11, 8, 2}, ItemEntry{12, 12, 3},
             ItemEntry{13, 62, 4}};
  // Starts at 100 so the sweep cases can show when next_trigger + 10 replaces it and when it is
  // kept.
  s.timers.sweep_countdown = 100;
  s.counters.paint_battles = 3;
  // Non-default stage and side, so Activity_end and Camp_join visibly change them; paint_battles 3
  // likewise lets the level-up case show it reset.
  s.events.camp.stage = 3;
  s.events.camp.camp_side = 1;
  session::SetSettingBool(s.settings, "自动主线任务", auto_quest);
}

void SetTables() {
  // Operator 5 supplies the text logged for coins and experience; operator 6 has no row, so its
  // name is logged as 0.
  SetTable("LogOperatorList", "{'5':[5,'任务奖励']}");
  // Item 55 from the Item_change case has no row and is logged as 0.
  SetTable("ItemList", "{'10':[10,0,0,0,'草药'],'99':[99,0,0,0,'铁剑']}");
  // The third column is the mission key: passed key 30 and opened key 31 find these names, while
  // 40 and 41 find none and log empty names.
  SetTable("MissionList", "{'1':[1,0,30,'青龙关'],'2':[2,0,31,'白虎关']}");
  // Columns 6 and 7: the town and the NPC where the quest is handed in.
  SetTable("QuestList",
           "{'1001':[1001,'初入江湖',0,0,0,0,-1,5],'1002':[1002,'拜师',0,0,0,0,4,6],"
           "'1003':[1003,'下山',0,0,0,0,9,0],'1004':[1004,'远行',0,0,0,0,9,3]}");
  // Columns read as id, role, level and experience cap: role 51 reaching level 31 picks 8000 for
  // max_exp.
  SetTable("RoleLevelList", "{'1':[1,51,30,7000],'2':[2,51,31,8000]}");
}

// Expected records for any Quest_change: result 1 plus the sent id and state, set whether or not a
// line is logged.
auto Quest(int32_t id, int32_t state) {
  return [id, state](Records& r) {
    r.result = 1;
    r.player.quest_id = id;
    r.player.quest_state = state;
  };
}

// Coins of 6000000000 exceed 32 bits and must come back whole; func_key only rises (120 kept, 50
// and a missing value ignored); an action differing only in letter case matches nothing.
TEST(NotifyHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  SetTables();
  // Quest rows against the player's town 4: the completion line carries 2 only for quest 1004,
  // whose hand-in town 9 differs and whose NPC 3 is non-zero; town -1, town 4, NPC 0 and a missing
  // row (named 0) all give 3. Sweep cases from countdown 100: next_trigger 120 gives 130, 60 keeps
  // 100 unless the bag is full (then 70), is_end 1 gives 0, is_end 2 changes nothing.
  const std::vector<SwitchCase> cases = {
      // Timed events go to the engine's schedule.
      {"activity end",
       "Activity_end",
       "{'activity_type':2,'camp_win_side':1}",
       [](Records& r) {
         // Activity type 2 ends the camp event: stage goes from 3 to 0 and side from 1 to -1.
         r.camp_stage = 0;
         r.camp_side = -1;
       },
       {"[剑气之争]气宗胜利", "[定时活动]【剑气之争】活动结束了"}},
      // A remind sets the server clock from the local one (the virtual clock's second).
      {"activity remind",
       "Activity_remind",
       "{'reminds':[],'camp_side':1}",
       [](Records& r) { r.timers.server_clock = 1'700'000'000; },
       {}},
      {"activity start",
       "Activity_start",
       "{'activity_type':6}",
       nullptr,
       {"[定时活动]【守护圣地】活动开始了"}},
      {"camp final ready", "Camp_final_ready", "{}", [](Records& r) { r.camp_stage = 4; }, {}},
      {"camp final support", "Camp_final_support", "{'sword_support_num':1}", nullptr, {}},
      {"camp joined by the player",
       "Camp_join",
       "{'player_id':9007199254740993,'camp_side':2}",
       [](Records& r) {
         // Only the player's own id moves side and stage; the next case sends 2^53 and must leave
         // them alone.
         r.camp_side = 2;
         r.camp_stage = 2;
       },
       {}},
      {"camp joined by the neighbouring id",
       "Camp_join",
       "{'player_id':9007199254740992,'camp_side':2}",
       nullptr,
       {}},
      {"camp left", "Camp_leave", "{'player_id':9007199254740993}", nullptr, {}},
      {"camp opponent",
       "Camp_opponent_info",
       "{'player_id':3,'nickname':'敌'}",
       [](Records& r) { r.camp_opponent = "{\"player_id\":3,\"nickname\":\"敌\"}"; },
       {}},
      {"camp opponent without id",
       "Camp_opponent_info",
       "{'nickname':'敌'}",
       [](Records& r) { r.camp_opponent = "{\"nickname\":\"敌\"}"; },
       {}},
      {"camp won",
       "Camp_per_result",
       "{'winner':9007199254740993,'loser':7,'w_win_streak':3,'l_win_streak':1}",
       nullptr,
       {"[剑气之争]挑战胜利,连赢:3"}},
      {"camp lost",
       "Camp_per_result",
       "{'winner':7,'loser':9007199254740993,'w_win_streak':3,'l_win_streak':0}",
       nullptr,
       {"[剑气之争]挑战失败,连赢0"}},
      {"camp result of others",
       "Camp_per_result",
       "{'winner':7,'loser':8,'w_win_streak':3}",
       nullptr,
       {}},
      {"camp top", "Camp_top", "{'tops':[]}", nullptr, {}},
      {"coins",
       "Coins_change",
       "{'coins':6000000000,'operator_id':5}",
       [](Records& r) { r.player.coins = 6000000000; },
       {"[通知]任务奖励;铜钱变为:6000000000"}},
      {"coins of an unknown operation",
       "Coins_change",
       "{'coins':8,'operator_id':6}",
       [](Records& r) { r.player.coins = 8; },
       {"[通知]0;铜钱变为:8"}},
      {"coins missing",
       "Coins_change",
       "{}",
       [](Records& r) { r.player.coins = 0; },
       {"[通知]0;铜钱变为:0"}},
      {"extra stamina",
       "Extra_physical_change",
       "{'extra_physical':15}",
       [](Records& r) { r.player.extra_physical = 15; },
       {}},
      {"fame",
       "Fame_change",
       "{'fame_level':4,'fame_exp':300}",
       [](Records& r) {
         r.player.fame_level = 4;
         r.player.fame_exp = 300;
       },
       {}},
      {"feature level raised",
       "Func_key_change",
       "{'func_key':120}",
       [](Records& r) { r.player.func_key = 120; },
       {}},
      {"feature level never lowered", "Func_key_change", "{'func_key':50}", nullptr, {}},
      {"feature level missing", "Func_key_change", "{}", nullptr, {}},
      {"ingots",
       "Ingot_change",
       "{'ingot':77}",
       [](Records& r) { r.player.ingot = 77; },
       {"[通知]元宝变为：77"}},
      {"items held, new in the bag, new in the warehouse",
       "Item_change",
       "{'items':[{'pos':8,'item_id':10,'add_num':5,'strengthen_level':2,'is_private':1},"
       "{'pos':10,'item_id':99,'add_num':1,'strengthen_level':0,'is_private':0},"
       "{'pos':70,'item_id':55,'add_num':2,'strengthen_level':0,'is_private':0}]}",
       [](Records& r) {
         // Position 8 held item 11 with 2: it takes item 10, 2 + 5 = 7, strengthen level 2 and the
         // private flag. Positions 10 and 70 were empty, so new entries land where shown, and item
         // 55, lacking a row, logs as 0x2.
         r.items = {ItemEntry{0, 0, 0},   ItemEntry{10, 6, 1},  ItemEntry{10, 8, 7, 2, 1},
                    ItemEntry{99, 10, 1}, ItemEntry{12, 12, 3}, ItemEntry{55, 70, 2},
                    ItemEntry{13, 62, 4}};
       },
       {"[通知]获得物品:草药x5;铁剑x1;0x2;"}},
      {"items lowered stay in the list",
       "Item_change",
       "{'items':[{'pos':6,'item_id':10,'add_num':-1}]}",
       [](Records& r) { r.items[1].num = 0; },
       {"[通知]获得物品:草药x-1;"}},
      {"new item at the bag's last place",
       "Item_change",
       "{'items':[{'pos':61,'item_id':10,'add_num':1}]}",
       [](Records& r) {
         // Index 4 places position 61 after position 12 and before position 62.
         r.items.insert(r.items.begin() + 4, ItemEntry{10, 61, 1});
       },
       {"[通知]获得物品:草药x1;"}},
      {"no items", "Item_change", "{'items':[]}", nullptr, {"[通知]获得物品:"}},
      {"mission keys",
       "Mission_key_change",
       "{'opened_key':31,'passed_max_key':30}",
       [](Records& r) {
         r.player.mission_opened_key = 31;
         r.player.mission_passed_max_key = 30;
       },
       {"[城市副本]通过副本：青龙关,开启副本：白虎关"}},
      {"mission keys without rows",
       "Mission_key_change",
       "{'opened_key':41,'passed_max_key':40}",
       [](Records& r) {
         // Keys are stored even when no MissionList row matches.
         r.player.mission_opened_key = 41;
         r.player.mission_passed_max_key = 40;
       },
       {"[城市副本]通过副本：,开启副本："}},
      {"stamina",
       "Physical_change",
       "{'physical':90}",
       [](Records& r) { r.player.physical = 90; },
       {"[通知]体力变为:90"}},
      {"quest updated",
       "Quest_change",
       "{'quest_id':1001,'state':1}",
       Quest(1001, 1),
       {"[主线任务]更新任务：初入江湖"}},
      {"quest done, handed in without a town",
       "Quest_change",
       "{'quest_id':1001,'state':2}",
       Quest(1001, 2),
       {"[主线任务]完成任务3：初入江湖"}},
      {"quest done, handed in where the player is",
       "Quest_change",
       "{'quest_id':1002,'state':2}",
       Quest(1002, 2),
       {"[主线任务]完成任务3：拜师"}},
      {"quest done, handed in without an NPC",
       "Quest_change",
       "{'quest_id':1003,'state':2}",
       Quest(1003, 2),
       {"[主线任务]完成任务3：下山"}},
      {"quest done elsewhere",
       "Quest_change",
       "{'quest_id':1004,'state':2}",
       Quest(1004, 2),
       {"[主线任务]完成任务2：远行"}},
      {"quest without a row",
       "Quest_change",
       "{'quest_id':2000,'state':2}",
       Quest(2000, 2),
       {"[主线任务]完成任务3：0"}},
      {"quest in another state", "Quest_change", "{'quest_id':1001,'state':3}", Quest(1001, 3), {}},
      {"sweep: bag full and ended",
       "Raid_get_awards",
       "{'mission_id':1,'awards':[],'bag_is_full':1,'is_end':1,'next_trigger':60}",
       [](Records& r) { r.timers.sweep_countdown = 0; },
       {"[扫荡]背包满了", "[扫荡]结束"}},
      {"sweep: bag full, going on",
       "Raid_get_awards",
       "{'bag_is_full':1,'is_end':0,'next_trigger':60}",
       [](Records& r) { r.timers.sweep_countdown = 70; },
       {"[扫荡]背包满了"}},
      {"sweep: next batch sooner",
       "Raid_get_awards",
       "{'is_end':0,'next_trigger':60}",
       nullptr,
       {}},
      {"sweep: next batch later",
       "Raid_get_awards",
       "{'is_end':0,'next_trigger':120}",
       [](Records& r) { r.timers.sweep_countdown = 130; },
       {}},
      {"sweep: odd end value", "Raid_get_awards", "{'is_end':2,'next_trigger':500}", nullptr, {}},
      {"experience, same level",
       "Role_exp_change",
       "{'exp':6000,'level':30,'operator_id':5,'add_exp':50}",
       [](Records& r) { r.player.exp = 6000; },
       {"[通知]任务奖励;经验+50"}},
      {"experience, new level",
       "Role_exp_change",
       "{'exp':10,'level':31,'operator_id':5,'add_exp':1010}",
       [](Records& r) {
         // exp takes the sent value while add_exp is only logged; role 51 at level 31 picks
         // max_exp 8000 and paint_battles is reset.
         r.player.exp = 10;
         r.player.level = 31;
         r.player.max_exp = 8000;
         r.counters.paint_battles = 0;
       },
       {"[通知]任务奖励;经验+1010"}},
      {"skill points",
       "Skill_point_change",
       "{'skill_point':12}",
       [](Records& r) { r.player.skill_point = 12; },
       {"[通知]阅历=12"}},
      {"soul", "Soul_change", "{'soul':33}", [](Records& r) { r.player.soul = 33; }, {}},
      {"action in other case", "coins_change", "{'coins':1}", nullptr, {}},
  };
  h.RunCases(HandleNotifyResponse, cases, [](session::GameSession& s) { PrepareWith(s, true); });
}

// With automatic quests off a finished quest still stores id and state but logs nothing, while an
// update is logged as before.
TEST(NotifyHandlers, FinishedQuestsOnlyUpdateWhileAutomaticQuestsAreOff) {
  HandlerProgram h;
  SetTables();
  const std::vector<SwitchCase> cases = {
      {"quest done", "Quest_change", "{'quest_id':1001,'state':2}", Quest(1001, 2), {}},
      {"quest updated",
       "Quest_change",
       "{'quest_id':1002,'state':1}",
       Quest(1002, 1),
       {"[主线任务]更新任务：拜师"}},
  };
  h.RunCases(HandleNotifyResponse, cases, [](session::GameSession& s) { PrepareWith(s, false); });
}

TEST(NotifyHandlers, TimedEventsReachTheSchedule) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  // Starting values: after Activity_start of type 6 the pass countdown is expected at 3, the
  // holy-land window at 0 and its revival cooldown at 180.
  s.timers.server_clock = 100;
  s.timers.pass_countdown = 95;
  HandleNotifyResponse(s, "Activity_start", Answer("{'activity_type':6}"));
  EXPECT_EQ(s.events.holy_land.window, 0);
  EXPECT_EQ(s.events.holy_land.revival_cd, 180);
  EXPECT_EQ(s.timers.pass_countdown, 3);
  // Type 2 closes the camp window to -1; log lines keep the order the notifications arrived in.
  HandleNotifyResponse(s, "Activity_end", Answer("{'activity_type':2,'camp_win_side':1}"));
  EXPECT_EQ(s.events.camp.window, -1);
  EXPECT_EQ(testing::LogLines(h.program.ui),
            (std::vector<std::string>{"[定时活动]【守护圣地】活动开始了", "[剑气之争]气宗胜利",
                                      "[定时活动]【剑气之争】活动结束了"}));
}

}  // namespace
}  // namespace handlers
