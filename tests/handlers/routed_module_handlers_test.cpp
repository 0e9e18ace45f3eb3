// Answers of the smaller game modules, sent by the fake game server in the carried
// definition's wire form and handled behind the router.

#include <gtest/gtest.h>

#include <functional>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "routed_game.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::LogLines;
using testing::SetTable;
using testing_support::ConnectedGame;

// The modules this file exercises; each must have a switch once a routed game is built.
const char* const kModules[] = {"Arena", "Array_soul", "Awake",     "Black_market",
                                "Buddy", "Camp",       "Challenge", "Championship"};

using testing::RoutedGame;

// Building the game is enough: the registration check needs no connection.
TEST(RoutedModuleHandlers, RegistersEachModule) {
  RoutedGame r;
  for (const char* module : kModules) EXPECT_TRUE(protocol::HasResponseHandler(module)) << module;
}

// One request per module, answered by the server: what the routine finds after its wait.
TEST(RoutedModuleHandlers, AnswersReachTheirModulesHandlers) {
  // RunRoutedCases sends each case on its own fresh game, with the server clock set to 1,000,000
  // and the data tables prepared.
  const testing::RoutedCase cases[] = {
      {"Arena",
       "Enter",
       "{}",
       "{'times':4,'num':30,'cd_time':1000300,'ranks':[{'num':29,'player_id':9007199254740993,"
       "'nickname':'甲','role_id':1,'level':40}]}",
       [](const session::GameSession& s) {
         // cd_time is absolute: 1000300 minus the clock of 1000000 gives the countdown of 300.
         EXPECT_EQ(s.counters.arena_times, 4);
         EXPECT_EQ(s.timers.arena_countdown, 300);
         // The rank's id of 2^53 + 1 survives without rounding in the answer kept in the shared
         // slot.
         EXPECT_EQ(protocol::JsonMemberInt64(
                       protocol::JsonArrayElement(
                           protocol::JsonGetMember(s.responses.shared_answer, "ranks"), 0),
                       "player_id"),
                   9007199254740993);
       },
       {}},
      {"Arena",
       "Start_arena_battle",
       "{'num':29}",
       "{'status':1}",
       [](const session::GameSession& s) {
         EXPECT_EQ(protocol::JsonToText(s.responses.shared_answer), R"({"status":1})");
       },
       {}},
      {"Array_soul",
       "General_call",
       "{'items':[{'pos':3,'num':1}]}",
       "{'array_soul_id':12}",
       [](const session::GameSession& s) { EXPECT_EQ(s.responses.answered, 1); },
       {"[阵印召唤]获得：青龙印"}},
      {"Array_soul",
       "All_array_soul",
       "{}",
       "{'array_souls':[{'array_soul_id':12,'pos':2,'level':1,'skill_id':300}]}",
       [](const session::GameSession& s) {
         // The whole answer is kept, and its list is read back through the slot.
         EXPECT_EQ(protocol::JsonArrayLength(
                       protocol::JsonGetMember(s.responses.shared_answer, "array_souls")),
                   1);
       },
       {}},
      {"Awake",
       "Forge_info",
       "{}",
       "{'double_num':1,'progress':1,'flowers':6}",
       [](const session::GameSession& s) {
         // The answer's flower count of 6 is what the awake counter holds.
         EXPECT_EQ(s.responses.answered, 1);
         EXPECT_EQ(s.counters.awake, 6);
       },
       {}},
      {"Black_market",
       "Buy",
       "{'pos':2}",
       "{'succ':1}",
       [](const session::GameSession& s) {
         // The answer's succ of 1 becomes the stored result, next to the answered flag.
         EXPECT_EQ(s.responses.answered, 1);
         EXPECT_EQ(s.responses.result, 1);
       },
       {}},
      {"Black_market",
       "Info",
       "{}",
       "{'next_refresh_seconds':1800,'items':[{'pos':0,'black_market_id':7,'sold':1}]}",
       [](const session::GameSession& s) {
         // Unlike Arena's cd_time, next_refresh_seconds is stored as it stands, not measured
         // against the clock.
         EXPECT_EQ(s.timers.black_market_countdown, 1800);
         EXPECT_EQ(
             protocol::JsonArrayLength(protocol::JsonGetMember(s.responses.shared_answer, "items")),
             1);
       },
       {}},
      {"Buddy",
       "Get_all_train_buddies",
       "{}",
       "{'roles':[{'role_id':7,'end_time':1700000000,'pos':2}]}",
       [](const session::GameSession& s) {
         // Training buddies get their own record, holding the whole answer, rather than the shared
         // slot.
         EXPECT_EQ(protocol::JsonToText(s.responses.train_buddies),
                   R"({"roles":[{"role_id":7,"end_time":1700000000,"pos":2}]})");
       },
       {}},
      {"Buddy",
       "Train",
       "{'pos':1,'role_id':7,'train_type':0}",
       "{'level':33,'exp':4500}",
       [](const session::GameSession& s) {
         // The answer's level and exp are kept together as text in the shared slot.
         EXPECT_EQ(protocol::JsonToText(s.responses.shared_answer), R"({"level":33,"exp":4500})");
       },
       {}},
      {"Buddy",
       "Swap_form",
       "{'pos_from':0,'pos_to':4}",
       "{}",
       [](const session::GameSession& s) { EXPECT_EQ(s.responses.answered, 1); },
       {"[布阵]移位成功"}},
      {"Camp",
       "Join",
       "{'camp_side':1}",
       "{'camp_side':1,'win':2,'lost':1,'max_win_streak':5,'win_streak':1,'coins':300,"
       "'fame':40}",
       [](const session::GameSession& s) {
         // Each camp action moves the stage on: Join sets 2, Start_match 3 and Final_watch 4. Join
         // also copies the side, streak, coins and fame.
         EXPECT_EQ(s.events.camp.stage, 2);
         EXPECT_EQ(s.events.camp.camp_side, 1);
         EXPECT_EQ(s.events.camp.max_win_streak, 5);
         EXPECT_EQ(s.events.camp.coins, 300);
         EXPECT_EQ(s.events.camp.fame, 40);
       },
       {}},
      {"Camp",
       "Start_match",
       "{}",
       "{'ok':1,'cd_time':20}",
       [](const session::GameSession& s) {
         EXPECT_EQ(s.events.camp.stage, 3);
         // cd_time is stored as sent, 20, not relative to the server clock as Arena's is.
         EXPECT_EQ(s.events.camp.cd_time, 20);
         EXPECT_EQ(s.responses.answered, 1);
       },
       {"[剑气之争]开始匹配"}},
      {"Camp",
       "Final_watch",
       "{}",
       "{'support':1,'sides':[{'side':0,'support_num':9,'tops':[{'player_id':9007199254740993,"
       "'nickname':'乙','level':50,'win_streak':3,'roles':[{'role_id':1,'position':4,'level':50,"
       "'equips':[{'item_id':301,'level':2,'attrs':[{'attr_type':1,'value':88}]}]}]}]}]}",
       [](const session::GameSession& s) {
         // A value five levels deep in the final-watch answer is still present in the kept text.
         EXPECT_EQ(s.events.camp.stage, 4);
         EXPECT_NE(protocol::JsonToText(s.responses.shared_answer).find(R"("value":88)"),
                   std::string::npos);
       },
       {}},
      {"Challenge",
       "Get_set_infos",
       "{}",
       "{'total_star':45,'sets':[{'mission_set_id':3,'last_mission_id':120}]}",
       [](const session::GameSession& s) {
         // Challenge sets go to their own record, kept whole.
         EXPECT_EQ(protocol::JsonToText(s.responses.set_infos),
                   R"({"total_star":45,"sets":[{"mission_set_id":3,"last_mission_id":120}]})");
       },
       {}},
      {"Challenge",
       "Get_awards",
       "{'mission_id':120,'star':2}",
       "{'item_id':301}",
       [](const session::GameSession&) {},
       {"[英雄关卡]获得:玄铁剑"}},
      {"Challenge",
       "Get_star",
       "{}",
       "{'star':2}",
       [](const session::GameSession& s) { EXPECT_EQ(s.responses.number, 2); },
       {}},
      {"Championship",
       "Join",
       "{}",
       "{'championship_side':1}",
       [](const session::GameSession& s) { EXPECT_EQ(s.events.championship.championship_side, 1); },
       {"[与谁争锋]加入成功"}},
      {"Championship",
       "Fight_player",
       "{'pid':9007199254740993}",
       "{'status':2}",
       [](const session::GameSession& s) { EXPECT_EQ(s.events.championship.fight_status, 2); },
       {"[与谁争锋]发起挑战失败,对方正在战斗中"}},
      {"Championship",
       "Quick_channel",
       "{}",
       "{'anonymous_list':[{'points':120,'nick':'丁','pid':9007199254740993}]}",
       [](const session::GameSession& s) {
         // The anonymous list is stored with the championship events, not in the shared slot. Its
         // first entry keeps points, nick and the exact 64-bit pid.
         const protocol::JsonValue entry = protocol::JsonArrayElement(
             protocol::JsonGetMember(s.events.championship.channel_list, "anonymous_list"), 0);
         EXPECT_EQ(protocol::JsonMemberInt(entry, "points"), 120);
         EXPECT_EQ(protocol::JsonMemberText(entry, "nick"), "丁");
         EXPECT_EQ(protocol::JsonMemberInt64(entry, "pid"), 9007199254740993);
       },
       {}},
  };
  // Runs before each request. The item names in the expected log lines come from these two tables,
  // looked up by ids 12 and 301.
  testing::RunRoutedCases(cases, [] {
    SetTable("ArraySoulList", "{'12':[12,'青龙印']}");
    SetTable("ItemList", "{'301':[301,0,0,0,'玄铁剑']}");
  });
}

// Pushed championship notifications in wire form: the player's own 64-bit id is
// found in the fighters of a duel.
TEST(RoutedModuleHandlers, ChampionshipNotificationsArriveUnasked) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // The own id is set so that the first duel, whose fighters include it, is recognised.
  r.g.session->player.player_id = 9007199254740993;
  // Starting at 0 lets the wait below detect the change to -1 that Notify_end makes.
  r.g.session->events.championship.window = 0;
  // The first duel names the player and is logged; the second, between two other players, writes
  // no line.
  r.g.server.Push("Championship.Notify_battle_vs",
                  "{'vs':[{'pid':9007199254740993,'nick':'甲'},{'pid':12,'nick':'乙'}]}");
  r.g.server.Push("Championship.Notify_battle_vs",
                  "{'vs':[{'pid':11,'nick':'丙'},{'pid':12,'nick':'乙'}]}");
  r.g.server.Push("Championship.Notify_points", "{'points':260}");
  r.g.server.Push("Championship.Notify_end", "{'win_side':1}");
  // Nothing is awaited, so events are pumped until the end notification has been handled or 3000
  // ms pass.
  platform::WaitPumpingUntil(r.g.program.clock, 3000,
                             [&] { return r.g.session->events.championship.window == -1; });
  const session::ChampionshipBlock& b = r.g.session->events.championship;
  EXPECT_EQ(b.window, -1);
  EXPECT_EQ(b.win_side, 1);
  EXPECT_EQ(b.points, 260);
  // Only one versus line appears, and the points and end lines follow in the order they were
  // pushed.
  EXPECT_EQ(
      LogLines(r.g.program.ui),
      (std::vector<std::string>{"[与谁争锋]甲-VS-乙", "[与谁争锋]积分:260", "[与谁争锋]结束"}));
}

}  // namespace
}  // namespace handlers
