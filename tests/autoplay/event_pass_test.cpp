// A whole pass with the timed events due, against the fake game server: what the
// user reads in the log box and the countdown label.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "activities/events/holy_land_debug_file.h"
#include "activities/events/holy_land_script.h"
#include "activities/events/peak_duel_script.h"
#include "autoplay/auto_play_loop.h"
#include "platform/event_pump.h"

namespace autoplay {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::kOwnId;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The sword tournament, the championship and the camp contest all started, their
// windows open from 11:50 to 12:50.
void ArmEvents(ActivityFixture& a) {
  for (const char* feature : {"华山论剑", "与谁争锋", "剑气之争"}) a.SetFeature(feature, 30);
  for (const char* key : {"自动华山论剑", "自动与谁争锋", "自动剑气之争"}) a.Setting(key, true);
  for (int kind : {3, 12, 2}) a.OpenWindow(kind, 11, 50, 3600);
  session::TimedEventState& e = a.S().events;
  e.sword_tournament.window = 0;
  e.sword_tournament.remain_times = 10;
  e.championship.window = 0;
  e.camp.window = 0;
  e.camp.camp_side = -1;
  e.camp.stage = 1;
}

// One sword match, one championship challenge whose battle the event's end comes in
// (the player joins the side given), and a camp contest already in its final with
// equal streaks.
void PlayEvents(ActivityFixture& a, int championship_side = 1) {
  a.PlayTown();
  a.PlayBattles();
  FakeGameServer& g = a.f.game;
  const std::string start = a.StartBattle();
  g.Reply("Swordfight.Get_info", "Swordfight.Get_info",
          "{'points':100,'group':2,'num':0,'remain_times':1,'buy_times':0,'win_num':3}");
  g.Reply("Swordfight.Get_top", "Swordfight.Get_top", "{}");
  g.On("Swordfight.Start_match", [](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Swordfight.Start_match", "{}"));
    s.SendLater(2000, s.Frame("Swordfight.Opponent_info",
                              "{'player_id':" + std::to_string(kRivalId) +
                                  ",'nickname':'独孤求败','level':70,'role_id':2,'group':2,"
                                  "'num':0,'fight_num':12345,'is_attacker':0,'fashion_id':0}"));
  });
  g.Reply("Swordfight.Start_battle", "Battle.Start_battle", start);
  g.Reply("Swordfight.Stop_match", "Swordfight.Stop_match", "{}");
  g.Reply("Championship.Join", "Championship.Join",
          "{'championship_side':" + std::to_string(championship_side) + "}");
  g.Reply("Championship.Quick_channel", "Championship.Quick_channel",
          "{'anonymous_list':[{'points':600,'nick':'东方不败','pid':" + std::to_string(kRivalId) +
              "}]}");
  g.On("Championship.Fight_player", [start](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Championship.Fight_player", "{'status':0}"));
    s.SendToClient(r.client, s.Frame("Battle.Start_battle", start));
  });
  g.Reply("Championship.Close_quick_channel", "Championship.Close_quick_channel", "{}");
  g.Reply("Championship.Leave", "Championship.Leave", "{}");
  auto rounds = std::make_shared<int>(0);
  g.On("Battle.Next_round", [rounds](FakeGameServer& s, const ReceivedRequest&) {
    if (++*rounds == 1) {
      s.Push("Swordfight.Num_change", "{'num':1,'add_points':12}");
    } else {
      s.Push("Championship.Notify_end", "{'win_side':1}");
    }
  });
  g.Reply("Camp.Get_sides_info", "Camp.Get_sides_info", "{'sides':[]}");
  g.Reply("Camp.Join", "Camp.Join",
          "{'camp_side':1,'win':0,'lost':0,'max_win_streak':0,'win_streak':0,'coins':0,"
          "'fame':0}");
  g.Reply("Camp.Start_match", "Camp.Start_match", "{'ok':0,'cd_time':0}");
  g.Reply("Camp.Final_watch", "Camp.Final_watch",
          "{'support':-1,'sides':[{'side':0,'support_num':3,'tops':[{'player_id':" +
              std::to_string(kRivalId) +
              ",'nickname':'岳不群','level':70,'win_streak':4,'roles':[]}]},{'side':1,"
              "'support_num':5,'tops':[{'player_id':" +
              std::to_string(kOwnId) +
              ",'nickname':'令狐冲','level':60,'win_streak':4,"
              "'roles':[]}]}]}");
  g.Reply("Camp.Final_support", "Camp.Final_support", "{}");
}

// Whether every expected line comes in this order (each a prefix of a log line).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& line : lines) {
    if (at < want.size() && line.rfind(want[at], 0) == 0) ++at;
  }
  return at == want.size();
}

TEST(EventPass, TheLogShowsTheEventsOfAPassAndTheLabelTheNextPassSoon) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmEvents(a);
  PlayEvents(a);
  platform::ProgramTimer auto_play_timer(a.f.clock, [] {});

  OnAutoPlayTimer(auto_play_timer);

  const std::vector<std::string> lines = session::LogLines(a.f.t.ui);
  EXPECT_TRUE(InOrder(
      lines,
      {"[华山论剑]开始匹配", "[华山论剑]匹配到：独孤求败 Lv.70", "[战斗]开始", "[战斗]战胜了",
       "[华山论剑]增加积分+12", "[战斗]本次战斗共用1回合,", "[华山论剑]停止匹配", "[与谁争锋]加入",
       "[与谁争锋]加入成功", "[与谁争锋]挑战：东方不败", "[与谁争锋]发起挑战成功", "[战斗]开始",
       "[与谁争锋]结束", "[战斗]本次战斗共用1回合,", "[与谁争锋]退出", "[剑气之争]进入剑气之争",
       "[剑气之争]支持气宗"}))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(a.Count("Championship.Leave"), 1u);
  EXPECT_EQ(a.Count("Camp.Final_support"), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Camp.Final_support"), "camp_side"), 1);
  // The camp contest stays due until it ends: the next pass comes in 3 s.
  EXPECT_EQ(a.f.t.ui.LabelText(kPassCountdownLabel), "00:00:03");
  EXPECT_EQ(a.S().run_state.pass_busy, 0);
}

TEST(EventPass, TheNextPassComesSoonWhileTheCampOrTheChampionshipIsDue) {
  struct Case {
    const char* name;
    bool camp;
    int championship_side;
    const char* label;
  };
  const Case cases[] = {
      {"the camp contest after its final", true, 1, "00:00:03"},
      {"the championship refused the player a side", false, -1, "00:00:03"},
      {"neither", false, 1, "00:02:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmEvents(a);
    a.Setting("自动华山论剑", false);
    a.Setting("自动剑气之争", c.camp);
    PlayEvents(a, c.championship_side);
    platform::ProgramTimer auto_play_timer(a.f.clock, [] {});
    OnAutoPlayTimer(auto_play_timer);
    EXPECT_EQ(a.f.t.ui.LabelText(kPassCountdownLabel), c.label);
  }
}

// The holy-land defence due with one boss standing, and the cross-server selection
// contest's bet, which its start notification places while the holy land is entered.
void ArmHolyLandAndBet(ActivityFixture& a) {
  activities::testing::ArmHolyLand(a);
  activities::testing::PlayHolyLand(a, {{3, 1000}});
  activities::testing::ArmPeakDuel(a, 7);
  a.S().events.peak_duel.window = -1;
  activities::testing::PlayCrossLogin(a);
  // The bets as the server keeps them: once backed, the round shows the backed place.
  activities::testing::PlayPeakDuel(a, activities::testing::Bracket{0, 64, {0, 1}}, "");
  auto backed = std::make_shared<int>(-1);
  a.f.game.On("Peak_duel.Support", [backed](FakeGameServer&, const ReceivedRequest& r) {
    *backed = protocol::JsonMemberInt(r.fields, "index");
  });
  a.f.game.On("Peak_duel.My_supports", [backed](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client,
                   g.Frame("Peak_duel.My_supports", activities::testing::Supports(1, *backed)));
  });
  a.f.game.On("Holy_land.Enter", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Activity_start", "{'activity_type':7}");
  });
}

std::string ReadFile(const std::filesystem::path& path) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

TEST(EventPass, TheHolyLandAndOneBetPerOpenRoundWithTheRunsDebugFile) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLandAndBet(a);
  platform::ProgramTimer auto_play_timer(a.f.clock, [] {});

  OnAutoPlayTimer(auto_play_timer);

  const std::vector<std::string> lines = session::LogLines(a.f.t.ui);
  EXPECT_TRUE(InOrder(
      lines,
      {"[守护圣地]进入圣地", "[守护圣地]进入圣地成功", "[定时活动]【跨服巅峰选拔赛】活动开始了",
       "[跨服]登录成功", "[跨服巅峰]投注支持：侠客1", "[守护圣地]魔影-贪婪的HP:1000",
       "[守护圣地]挑战BOSS:魔影-贪婪", "[战斗]开始", "[守护圣地]BOSS【魔影-贪婪】已死",
       "[战斗]本次战斗共用1回合,", "[守护圣地]BOSS已全打完", "[守护圣地]离开圣地",
       "[守护圣地]成功离开了圣地"}))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}).size(), 1u);
  EXPECT_EQ(a.S().events.holy_land.window, -1);
  EXPECT_EQ(a.S().events.peak_duel.window, -1);
  EXPECT_EQ(a.f.t.ui.LabelText(kPassCountdownLabel), "00:02:00");

  // The run's file: this run, the cross login's ticket masked.
  const std::string text = ReadFile(events::HolyLandDebugFilePath());
  for (const std::string& part :
       {std::string("[守护圣地]进入圣地\r\n\r\n"),
        std::string("SED_Cross::Player<->Cross_login:{\"info\":\"***\",\"time\":\"1700000200\","
                    "\"hash\":\"***\"}\r\n\r\n"),
        std::string("Cross:Peak_duel.Get_info=>{\"state\":0,"),
        std::string("[守护圣地]成功离开了圣地\r\n\r\n")}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(text.find("秘密h"), std::string::npos);
  EXPECT_EQ(text.find("票据"), std::string::npos);

  // The contest is announced again: the next pass finds the round backed.
  a.f.game.Push("Notify.Activity_remind",
                "{'reminds':[{'activity_type':7,'time':0}],'camp_side':0}");
  platform::WaitPumpingUntil(a.f.clock, 2000, [&a] { return a.S().events.peak_duel.window == 0; });
  ASSERT_EQ(a.S().events.peak_duel.window, 0);
  a.S().timers.pass_countdown = 0;
  OnAutoPlayTimer(auto_play_timer);
  EXPECT_EQ(a.Count("Peak_duel.My_supports"), 2u);
  EXPECT_EQ(a.Count("Peak_duel.Support"), 1u);
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}).size(), 1u);
}

}  // namespace
}  // namespace autoplay
