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
#include "autoplay/log_order.h"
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
  // All three events get SetFeature at 30 and their auto setting turned on.
  for (const char* feature : {"华山论剑", "与谁争锋", "剑气之争"}) a.SetFeature(feature, 30);
  for (const char* key : {"自动华山论剑", "自动与谁争锋", "自动剑气之争"}) a.Setting(key, true);
  // Each window opens at 11:50 and lasts 3600 s, which gives the 11:50 to 12:50 span above.
  for (int kind : {3, 12, 2}) a.OpenWindow(kind, 11, 50, 3600);
  session::TimedEventState& e = a.S().events;
  // A window of 0 marks an event as due for the loop, as LoopFixture::SetEventDue does; -1 marks
  // it as not due.
  e.sword_tournament.window = 0;
  e.sword_tournament.remain_times = 10;
  e.championship.window = 0;
  e.camp.window = 0;
  // No camp side yet; the Camp.Join answer below gives side 1.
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
  // One battle start body is reused for the sword match and the championship challenge, so both
  // fights start from the same battle data.
  const std::string start = a.StartBattle();
  g.Reply("Swordfight.Get_info", "Swordfight.Get_info",
          "{'points':100,'group':2,'num':0,'remain_times':1,'buy_times':0,'win_num':3}");
  g.Reply("Swordfight.Get_top", "Swordfight.Get_top", "{}");
  // The match answer comes at once and the opponent only 2 s later through SendLater. So the sword
  // routine must keep waiting after Start_match to log the rival's name.
  g.On("Swordfight.Start_match", [](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Swordfight.Start_match", "{}"));
    s.SendLater(2000, s.Frame("Swordfight.Opponent_info",
                              "{'player_id':" + std::to_string(kRivalId) +
                                  ",'nickname':'独孤求败','level':70,'role_id':2,'group':2,"
                                  "'num':0,'fight_num':12345,'is_attacker':0,'fashion_id':0}"));
  });
  // The sword fight's start request is answered with a Battle.Start_battle frame, not one of its
  // own name.
  g.Reply("Swordfight.Start_battle", "Battle.Start_battle", start);
  g.Reply("Swordfight.Stop_match", "Swordfight.Stop_match", "{}");
  g.Reply("Championship.Join", "Championship.Join",
          "{'championship_side':" + std::to_string(championship_side) + "}");
  g.Reply("Championship.Quick_channel", "Championship.Quick_channel",
          "{'anonymous_list':[{'points':600,'nick':'东方不败','pid':" + std::to_string(kRivalId) +
              "}]}");
  // The challenge answer and its battle start arrive together, both in reply to the one request.
  g.On("Championship.Fight_player", [start](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Championship.Fight_player", "{'status':0}"));
    s.SendToClient(r.client, s.Frame("Battle.Start_battle", start));
  });
  g.Reply("Championship.Close_quick_channel", "Championship.Close_quick_channel", "{}");
  g.Reply("Championship.Leave", "Championship.Leave", "{}");
  // The round counter lives in a shared_ptr so it outlasts this function inside the handler. With
  // the sword match fought first, the first Next_round, its single round, pushes the +12 points
  // change. Every later one pushes the championship's end, so that end comes inside the
  // championship's battle.
  auto rounds = std::make_shared<int>(0);
  g.On("Battle.Next_round", [rounds](FakeGameServer& s, const ReceivedRequest&) {
    if (++*rounds == 1) {
      s.Push("Swordfight.Num_change", "{'num':1,'add_points':12}");
    } else {
      s.Push("Championship.Notify_end", "{'win_side':1}");
    }
  });
  g.Reply("Camp.Get_sides_info", "Camp.Get_sides_info", "{'sides':[]}");
  // Camp.Join places the player on side 1.
  g.Reply("Camp.Join", "Camp.Join",
          "{'camp_side':1,'win':0,'lost':0,'max_win_streak':0,'win_streak':0,'coins':0,"
          "'fame':0}");
  g.Reply("Camp.Start_match", "Camp.Start_match", "{'ok':0,'cd_time':0}");
  // Final watch: side 0 is led by the rival and side 1 by the player, both on a win streak of 4,
  // with 3 and 5 supporters. The test expects the support to go to side 1.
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

// Runs one pass with all three events armed. It checks the log in order, one championship leave,
// one camp support for side 1, the 3 s label and the busy flag down.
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

// Which events keep the next pass 3 s away, with the sword tournament off in every case. The camp
// contest after its final does, and so does a championship that answered Join with side -1. With
// neither, the next pass is 120 s away.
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
  // One boss standing at 1000 HP, which the log shows before the challenge.
  activities::testing::PlayHolyLand(a, {{3, 1000}});
  // The selection contest is armed with type 7, the type the start and remind notifications carry.
  // Its window starts at -1, so the bet comes only from the start notification.
  activities::testing::ArmPeakDuel(a, 7);
  a.S().events.peak_duel.window = -1;
  activities::testing::PlayCrossLogin(a);
  // The bets as the server keeps them: once backed, the round shows the backed place.
  activities::testing::PlayPeakDuel(a, activities::testing::Bracket{0, 64, {0, 1}}, "");
  // backed stays -1 until a Support request stores its index. Every My_supports answer is built
  // from it, so after one bet the round reads as backed.
  auto backed = std::make_shared<int>(-1);
  a.f.game.On("Peak_duel.Support", [backed](FakeGameServer&, const ReceivedRequest& r) {
    *backed = protocol::JsonMemberInt(r.fields, "index");
  });
  a.f.game.On("Peak_duel.My_supports", [backed](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client,
                   g.Frame("Peak_duel.My_supports", activities::testing::Supports(1, *backed)));
  });
  // Entering the holy land pushes the contest's start notification. So the cross-server login and
  // the bet fall between the entry and the boss fight in the log.
  a.f.game.On("Holy_land.Enter", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Activity_start", "{'activity_type':7}");
  });
}

// Reads the whole file as text; a file that cannot be opened reads as <missing>, which none of the
// checked parts contain.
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
  // Exactly one line carries the contest's tag: one bet.
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}).size(), 1u);
  // Both windows are back at -1 after the pass, and the label shows the next pass 120 s away.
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
  // The first pass set the countdown to 120; zeroing it lets this firing run a pass.
  a.S().timers.pass_countdown = 0;
  OnAutoPlayTimer(auto_play_timer);
  // The second pass asks My_supports again but, finding the round backed, sends no second Support
  // and logs no second bet line.
  EXPECT_EQ(a.Count("Peak_duel.My_supports"), 2u);
  EXPECT_EQ(a.Count("Peak_duel.Support"), 1u);
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}).size(), 1u);
}

// Every member of a room's member, since the server encodes them in order.
std::string Member(int64_t pid, const char* nick, int ready) {
  // Builds one room member as the server's text, with level 70 and the other numbers fixed; only
  // pid, nick and is_ready vary.
  return "{'pid':" + std::to_string(pid) + ",'nick':'" + nick +
         "','level':70,'points':0,'role_id':1,'vip_level':0,'is_hang':0,'is_ready':" +
         std::to_string(ready) +
         ",'in_room':1,'buddy_role_id':0,'fight_beast_id':0,'fight_beast_pos':0,'fashion_id':0}";
}

// The multi-player missions with one try left and no room in the hall: an own room a
// partner joins, its fight won and its box opened.
void PlayMultiMission(ActivityFixture& a) {
  a.SetFeature("多人副本", 30);
  a.Setting("自动多人关卡", true);
  // Kind 0's window, the same hour from 11:50 as the other events.
  a.OpenWindow(0, 11, 50, 3600);
  a.S().events.multi_mission.window = 0;
  a.S().events.multi_mission.remain_times = 1;
  // Mission 102 as a 21-column row with only columns 0, 1, 3 and 19 filled.
  a.SetTable(
      "MultiMissionList",
      activities::testing::Json(
          "{'102':" + session::Row(21, {{0, "102"}, {1, "'古墓'"}, {3, "40"}, {19, "8"}}) + "}"));
  // Item 301 gets a name so the box's award logs it by name.
  a.SetTable("ItemList", activities::testing::Json("{'301':[301,0,0,0,'玄铁剑']}"));
  FakeGameServer& g = a.f.game;
  const std::string own = std::to_string(kOwnId);
  // A multi-player room's partner record, with fewer fields than Member's.
  const auto partner = [](int64_t pid, const char* nick, int ready) {
    return "{'pid':" + std::to_string(pid) + ",'nick':'" + nick +
           "','role_id':1,'level':60,'vip_level':0,'is_ready':" + std::to_string(ready) +
           ",'is_hang':0,'buddy_role_id':0,'fight_beast_id':0,'fashion_id':0}";
  };
  g.Reply("Multi_mission.Get_room_list", "Multi_mission.Get_room_list",
          "{'rooms':[],'remain_times':1,'key':10}");
  // Creating the room answers at once with a room holding only the player, already ready. The
  // rival joins 2 s later through SendLater. A world chat line from the rival also goes out, and
  // the chat box must show it.
  g.On("Multi_mission.Create_room", [own, partner](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Multi_mission.Create_room", "{}"));
    s.SendToClient(r.client, s.Frame("Multi_mission.Get_room_info",
                                     "{'room_id':3000000001,'mission_id':102,'leader_pid':" + own +
                                         ",'partners':[" + partner(kOwnId, "令狐冲", 1) +
                                         "],'remain_times':1,'is_pass':0}"));
    s.SendLater(2000, s.Frame("Multi_mission.Notify_join_partner", partner(kRivalId, "岳不群", 1)));
    // Another player's line, which the chat room shows.
    s.SendToClient(r.client, s.Frame("World.Chat",
                                     "{'player_id':" + std::to_string(kRivalId) +
                                         ",'nickname':'岳不群','role_id':51,'level':70,"
                                         "'chat_type':0,'message_type':0,'message':'有人组队吗'}"));
  });
  g.Reply("Multi_mission.Notify_ready", "Multi_mission.Notify_ready", "{'pid':" + own + "}");
  g.Reply("Multi_mission.Clear_blockage", "Multi_mission.Clear_blockage", "{}");
  g.Reply("Multi_mission.Start_battle", "Battle.Start_battle", a.StartBattle());
  g.Reply("Multi_mission.Open_box", "Multi_mission.Open_box",
          "{'award_item_ids':[{'item_id':301}]}");
  // Leaving the room is answered with a Town.Leave frame.
  g.Reply("Multi_mission.Leave_room", "Town.Leave", "{'player_id':" + own + "}");
}

// The twin dragons across servers with one box left: an own room a partner joins, a
// match, the fight on the cross-server link and its box.
void PlayHunter(ActivityFixture& a) {
  a.SetFeature("华山论剑", 30);
  a.Setting("自动跨服双龙决", true);
  a.OpenWindow(10, 11, 50, 3600);
  session::TwinDragonsBlock& b = a.S().events.twin_dragons;
  // Variant 10 matches the window kind opened above and the index the cross-server id answer
  // gives.
  b.variant = 10;
  b.window = 0;
  b.remain_times = 1;
  b.blacklist.clear();
  FakeGameServer& g = a.f.game;
  // The cross-server chain: the server id for index 10, then the login info, then Cross_login with
  // status 1, after which the log shows the cross-server login line.
  g.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
          "{'activities':[{'sid':55,'index':10}]}");
  g.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
          "{'info':'tick','time':'1700000200','hash':'h1'}");
  g.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
  g.Reply("Hunter.Get_room_list", "Hunter.Get_room_list", "{'points':0,'had_team':0,'rooms':[]}");
  g.Reply("Hunter.Create_room", "Hunter.Create_room", "{}");
  // The first room info reports one try left and every later one none, so later room queries find
  // no tries left.
  auto infos = std::make_shared<int>(0);
  g.On("Hunter.Get_room_info", [infos](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Hunter.Get_room_info",
                                     "{'room_id':8,'leader_pid':" + std::to_string(kOwnId) +
                                         ",'partners':[" + Member(kOwnId, "令狐冲", 0) +
                                         "],'remain_times':" + (++*infos == 1 ? "1" : "0") +
                                         ",'is_team':0,'team_name':'','team_num':0,"
                                         "'team_points':0,'team_remain_times':0,"
                                         "'team_buy_times':0}"));
  });
  g.On("Hunter.Notify_ready", [](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client,
                   s.Frame("Hunter.Notify_ready", "{'pid':" + std::to_string(kOwnId) + "}"));
  });
  // A partner follows the invitation.
  g.On("World.Chat", [](FakeGameServer& s, const ReceivedRequest& r) {
    if (!protocol::JsonMemberText(r.fields, "message").starts_with("CMD_Hunter#")) return;
    s.SendToClient(r.client, s.Frame("Hunter.Notify_join_partner", Member(kRivalId, "岳不群", 0)));
    s.SendToClient(r.client,
                   s.Frame("Hunter.Notify_ready", "{'pid':" + std::to_string(kRivalId) + "}"));
  });
  // The match is answered at once with ok 1 and the opposing team, whose team name the log shows.
  g.On("Hunter.Start_match", [](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Hunter.Start_match", "{'ok':1}"));
    s.SendToClient(r.client,
                   s.Frame("Hunter.Opponent_info",
                           "{'players':[{'pid':31,'nick':'田伯光','level':70}],"
                           "'room_id':40,'points':0,'is_attacker':1,'team_name':'青龙队'}"));
  });
  g.Reply("Hunter.Cross_Join", "Hunter.Cross_Join", "{}");
  g.Reply("Hunter.Start_battle", "Battle.Start_battle", a.StartBattle());
  g.Reply("Hunter.Open_box", "Hunter.Open_box", "{}");
  g.Reply("Hunter.Cross_leave", "Hunter.Cross_leave", "{}");
}

TEST(EventPass, TheLogShowsAMultiPlayerMissionAndATwinDragonFightAndTheChatRoomNoInvitation) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  // With a chat room present, world chat goes to the Chat box that the end of the test reads.
  a.f.t.ui.chat_room_exists = true;
  a.PlayTown();
  a.PlayBattles();
  // World chat requests come back from the server, so the client's own invitations reach it like
  // any other line.
  activities::testing::EchoWorldChat(a.f.game);
  PlayMultiMission(a);
  PlayHunter(a);
  platform::ProgramTimer auto_play_timer(a.f.clock, [] {});

  OnAutoPlayTimer(auto_play_timer);

  const std::vector<std::string> lines = session::LogLines(a.f.t.ui);
  EXPECT_TRUE(InOrder(
      lines, {"[多人关卡]查看信息", "[多人关卡]可挑战最高副本:古墓", "[多人关卡]创建副本:古墓",
              "[多人关卡]开始挑战", "[战斗]开始", "[多人关卡]开启宝箱", "[多人关卡]获得:玄铁剑;",
              "[跨服]登录成功", "[双龙决]创建队伍", "[双龙决]岳不群加入队伍",
              "[双龙决]岳不群已准备", "[双龙决]开始匹配", "[双龙决]匹配到队伍：青龙队",
              "[双龙决]发起挑战真", "[战斗]开始", "[双龙决]开启宝箱", "[双龙决]退出"}))
      << ::testing::PrintToString(lines);
  // Two World.Chat requests reached the server.
  EXPECT_EQ(a.Count("World.Chat"), 2u);
  // The invitations came back from the world channel and are not shown; another
  // player's line is.
  std::string chat;
  // Joins the text of every run written to the Chat box.
  for (const auto& run : a.f.t.ui.runs) {
    if (run.box == platform::RichTextBox::Chat) chat += run.text;
  }
  EXPECT_NE(chat.find("有人组队吗"), std::string::npos);
  EXPECT_EQ(chat.find("CMD_"), std::string::npos);
  // Neither event counts as due: the next pass in two minutes.
  EXPECT_EQ(a.f.t.ui.LabelText(kPassCountdownLabel), "00:02:00");
}

}  // namespace
}  // namespace autoplay
