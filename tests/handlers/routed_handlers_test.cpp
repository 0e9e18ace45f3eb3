// The handlers at work behind the router, against the fake game server: pushed
// notifications and follow-up requests arrive inside other callers' waits.

#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/player_handlers.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "routed_game.h"
#include "session/settings_access.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::LogLines;
using testing::SetTable;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// 2^53 + 1, the smallest positive integer a double cannot hold exactly. Any pass through a double
// would change it, so the checks below compare it exactly.
constexpr int64_t kOwnId = 9007199254740993;

// A routed game for the player kOwnId.
struct RoutedGame : testing::RoutedGame {
  // Every game here has kOwnId as its player id, so answers naming that id are the player's own.
  RoutedGame() : testing::RoutedGame(kOwnId) {}
  // Exact match of one whole log line, for tests that check some lines but not the full log.
  bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// An answer of a module without its switch would end a wait and change nothing.
TEST(RoutedHandlers, EveryRoutedModuleHasItsSwitch) {
  // Constructing the game installs the switches, and its destructor removes them again, so each
  // test starts without them.
  RoutedGame r;
  // Pinning the count makes this test fail whenever a module is added to or dropped from the
  // routed list.
  ASSERT_EQ(protocol::RoutedModules().size(), 63u);
  for (const std::string& module : protocol::RoutedModules())
    EXPECT_TRUE(protocol::HasResponseHandler(module)) << module;
}

TEST(RoutedHandlers, NotificationsDuringAWaitUpdateTheRecordsWithoutEndingIt) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // Two notifications are pushed at once while the real answer is held back 1500 ms. Both
  // therefore reach the session while the caller is still waiting.
  r.g.server.On("Town.Enter", [](FakeGameServer& s, const ReceivedRequest&) {
    s.Push("Notify.Coins_change", "{'coins':123456789012,'operator_id':5}");
    s.Push("Notify.Physical_change", "{'physical':77}");
    s.SendLater(1500, s.Frame("Town.Enter",
                              "{'player_id':9007199254740993,'at_y':240,'pet_id':0,'at_x':320,"
                              "'nickname':'剑客','role_id':1,'level':30,'fashion_id':0,"
                              "'weapon_id':0,'group_name':'青龙帮'}"));
  });
  const int64_t start = r.g.Now();
  EXPECT_EQ(protocol::SendRequestAndWait(*r.g.session, "Town", "Enter", "{'town_id':4}"), 1);
  // Returning no sooner than 1500 ms shows that neither notification ended the wait.
  EXPECT_GE(r.g.Now() - start, 1500);
  const session::GameSession& s = *r.g.session;
  // The coin count needs more than 32 bits, so this also checks that it is stored at full width.
  EXPECT_EQ(s.player.coins, 123456789012);
  EXPECT_EQ(s.player.physical, 77);
  // Position and guild name are taken from the answer because its player_id matches the own id.
  EXPECT_EQ(s.player.at_x, 320);
  EXPECT_EQ(s.player.at_y, 240);
  EXPECT_EQ(s.group.group_name, "青龙帮");
  EXPECT_EQ(s.run_state.in_town, 1);
  EXPECT_EQ(s.responses.answered, 1);
  const auto lines = LogLines(r.g.program.ui);
  EXPECT_TRUE(r.Contains(lines, "[通知]0;铜钱变为:123456789012"));
  EXPECT_TRUE(r.Contains(lines, "[通知]体力变为:77"));
}

TEST(RoutedHandlers, AnotherPlayersEntryEndsTheWaitButLeavesTheRoutineUnanswered) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // A known position that an accepted answer would overwrite.
  r.g.session->player.at_x = 5;
  // The id 2^53 differs from the own 2^53 + 1 only below double precision, so through a double the
  // two would look equal. Here they must be told apart.
  r.g.server.Answer("Town.Enter", "Town.Enter",
                    "{'player_id':9007199254740992,'at_y':1,'pet_id':0,'at_x':1}");
  const int64_t start = r.g.Now();
  EXPECT_EQ(protocol::SendRequestAndWait(*r.g.session, "Town", "Enter", "{'town_id':4}"), 1);
  // The foreign answer ends the wait within a second, yet the checks below show none of its fields
  // were applied.
  EXPECT_LT(r.g.Now() - start, 1000);
  EXPECT_EQ(r.g.session->responses.answered, 0);
  EXPECT_EQ(r.g.session->run_state.in_town, 0);
  EXPECT_EQ(r.g.session->player.at_x, 5);
}

TEST(RoutedHandlers, FinishedQuestsAreHandedInOneAfterTheOtherWhileTheRoutineWaits) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // The names in the second column are the ones that appear in the log lines checked at the end.
  SetTable("QuestList",
           "{'1001':[1001,'初入江湖',0,0,0,0,-1,5],'1003':[1003,'下山',0,0,0,0,9,0],"
           "'1004':[1004,'远行',0,0,0,0,9,3]}");
  session::SetSettingBool(r.g.session->settings, "自动主线任务", true);
  // The check request triggers a push of quest 1001 as finished. Handing it in pushes 1003 as
  // finished, which is handed in too. That second hand-in pushes 1004 as open, which is only
  // logged. All of this happens within the 2000 ms before the check's own answer.
  r.g.server.On("Player.Check", [](FakeGameServer& s, const ReceivedRequest&) {
    s.Push("Notify.Quest_change", "{'quest_id':1001,'state':2}");
    s.SendLater(2000, s.Frame("Player.Check", "{'state':9}"));
  });
  int hand_ins = 0;
  r.g.server.On("Quest.Update_quest", [&hand_ins](FakeGameServer& s, const ReceivedRequest&) {
    // The first hand-in finishes the next quest at once, the second opens a new one.
    s.Push("Quest.Update_quest", "{'quest_id':1001}");
    s.Push("Notify.Quest_change",
           ++hand_ins == 1 ? "{'quest_id':1003,'state':2}" : "{'quest_id':1004,'state':1}");
  });

  const int64_t start = r.g.Now();
  EXPECT_EQ(protocol::SendRequestAndWait(*r.g.session, "Player", "Check", "{}"), 1);
  EXPECT_GE(r.g.Now() - start, 2000);
  // Exactly two hand-ins are sent, both after the check.
  EXPECT_EQ(r.g.server.RequestKeys(),
            (std::vector<std::string>{"Player.Check", "Quest.Update_quest", "Quest.Update_quest"}));
  const session::GameSession& s = *r.g.session;
  EXPECT_EQ(s.connection.game_trailer, 9);  // the routine still got its own answer
  // The last notification wins: 1004 in state 1.
  EXPECT_EQ(s.player.quest_id, 1004);
  EXPECT_EQ(s.player.quest_state, 1);
  EXPECT_EQ(LogLines(r.g.program.ui),
            (std::vector<std::string>{"[主线任务]完成任务3：初入江湖", "[主线任务]完成任务3：下山",
                                      "[主线任务]更新任务：远行"}));
}

TEST(RoutedHandlers, AQuestTheServerKeepsFinishedIsHandedInOnceWithoutNesting) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  SetTable("QuestList", "{'1001':[1001,'初入江湖',0,0,0,0,-1,5]}");
  session::SetSettingBool(r.g.session->settings, "自动主线任务", true);
  r.g.server.On("Player.Check", [](FakeGameServer& s, const ReceivedRequest&) {
    s.Push("Notify.Quest_change", "{'quest_id':1001,'state':2}");
    // The answer is held back 8000 ms, long enough for a chain of repeated hand-ins to run inside
    // the wait.
    s.SendLater(8000, s.Frame("Player.Check", "{'state':9}"));
  });
  // Every hand-in answered with the quest still finished; at most 20 times, so that an
  // unguarded chain ends.
  int hand_ins = 0;
  r.g.server.On("Quest.Update_quest", [&hand_ins](FakeGameServer& s, const ReceivedRequest&) {
    if (++hand_ins <= 20) s.Push("Notify.Quest_change", "{'quest_id':1001,'state':2}");
  });

  // Waits specifically for the Player.Check answer, so answers to hand-ins arriving meanwhile do
  // not end it.
  EXPECT_EQ(protocol::SendRequestAndWait(*r.g.session, "Player", "Check", "{}",
                                         protocol::WaitOptions::For("Player.Check").Timeout(10)),
            1);

  // The server repeats the finished state after the hand-in, yet only one request goes out. The
  // repeated notice for a quest already handed in is not acted on again.
  EXPECT_EQ(hand_ins, 1);
  EXPECT_EQ(r.g.session->connection.game_trailer, 9);
  EXPECT_EQ(r.g.session->responses.quest_handed_in, 1001);
}

TEST(RoutedHandlers, ReLoginSendsTheTicketAndKeepsThe64BitIdExact) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // The ticket is filled before the server's unasked Re_login push, and the handler builds the
  // login request from it.
  session::LoginParams& ticket = r.g.session->login_params;
  ticket.player_name = "玩家'一";
  ticket.hash_code = "ab12";
  ticket.time = 1700000000;
  ticket.addicted = "0";
  ticket.source = "portal";
  ticket.platform_regdate = 1600000000;
  ticket.mix_id = "31";
  // The answer carries 2^53 + 3, also beyond double precision, so the stored id must be exact.
  r.g.server.Answer("Player.Login", "Player.Login", "{'status':1,'player_id':9007199254740995}");
  r.g.server.Push("Player.Re_login", "{}");
  // Nothing is awaited here; pumping events lets the pushed frame be handled until the new id
  // appears or 5000 ms pass.
  platform::WaitPumpingUntil(r.g.program.clock, 5000,
                             [&] { return r.g.session->player.player_id == 9007199254740995; });
  EXPECT_EQ(r.g.session->player.player_id, 9007199254740995);
  ASSERT_EQ(r.g.server.RequestKeys(), std::vector<std::string>{"Player.Login"});
  const protocol::JsonValue& sent = r.g.server.requests()[0].fields;
  // The raw member keeps the single quote unescaped; only the text form below escapes it.
  EXPECT_EQ(protocol::JsonMemberText(sent, "username"), "玩家'一");
  // Field names differ from the ticket's: time becomes unixtime, hash_code becomes hashcode and
  // player_name becomes username. The string fields mix_id and addicted go out as numbers, and
  // client is sent empty.
  EXPECT_EQ(
      protocol::JsonToText(sent),
      R"({"unixtime":1700000000,"platform_regdate":1600000000,"client":"",)"
      R"("hashcode":"ab12","source":"portal","username":"玩家\'一","mix_id":31,"addicted":0})");
  EXPECT_EQ(LogLines(r.g.program.ui), std::vector<std::string>{"[系统]重新登录"});
}

TEST(RoutedHandlers, ResendPlayerLoginTellsWhetherAPlayerIdCameBack) {
  struct Case {
    const char* name;
    const char* answer;  // null: the server stays silent
    int result;
  };
  // Only status 1 counts as success. A banned status and silence both give 0, and in all three
  // cases exactly one login request is sent.
  const Case cases[] = {
      {"succeeded", "{'status':1,'player_id':9007199254740993}", 1},
      {"banned", "{'status':3,'player_id':9007199254740993}", 0},
      {"no answer", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutedGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    // With no answer queued the server stays silent, and ResendPlayerLogin returns after its wait
    // without a player id.
    if (c.answer) r.g.server.Answer("Player.Login", "Player.Login", c.answer);
    EXPECT_EQ(ResendPlayerLogin(*r.g.session), c.result);
    EXPECT_EQ(r.g.server.RequestKeys(), std::vector<std::string>{"Player.Login"});
  }
}

TEST(RoutedHandlers, CloseAfterAFailedLoginClosesTheGameLink) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // The pointer is taken while the link is connected, so the socket's state can still be read
  // after the close.
  session::GameLink* link = r.g.session->connection.game_link.get();
  ASSERT_EQ(link->socket.state(), QAbstractSocket::ConnectedState);
  // Pushed unasked with reason 0; the handler closes the link and writes the error line.
  r.g.server.Push("Player.Close", "{'reason':0}");
  platform::WaitPumpingUntil(r.g.program.clock, 3000, [&] {
    return link->socket.state() != QAbstractSocket::ConnectedState;
  });
  EXPECT_NE(link->socket.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(LogLines(r.g.program.ui), std::vector<std::string>{"[错误]速度太快了，请重新登录"});
}

TEST(RoutedHandlers, ActivityPointsClaimEveryAwardTheyPassAndTheStateLeavesOpen) {
  struct Case {
    const char* name;
    int32_t func_key;
    int32_t award_state;
    bool automatic;
    const char* active_num;
    std::vector<int64_t> claimed;
    int32_t final_state;
  };
  // award_state is a bit mask of awards already claimed, with each table row's third column as
  // that award's bit. State 3 holds bits 1 and 2, leaving awards 3 and 4; state 5 holds bits 1 and
  // 4, leaving 2 and 4. The final state ORs the claimed bits in: 3 | 4 | 8 = 15, 5 | 2 | 8 = 15,
  // and all eleven bits give 2047. Where nothing is claimed, the state stays as it started.
  const Case cases[] = {
      {"from nothing", 565, 0, true, "100", {1, 2, 3, 4}, 15},
      {"first two taken", 565, 3, true, "100", {3, 4}, 15},
      {"first and third taken", 565, 5, true, "100", {2, 4}, 15},
      {"feature locked", 564, 0, true, "100", {}, 0},
      {"setting off", 565, 0, false, "100", {}, 0},
      {"below the threshold", 565, 0, true, "49", {}, 0},
      {"every listed award", 565, 0, true, "1000", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2047},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutedGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    // Award 12 is not in the table: the server never announced it. Bit values 1, 2, 4 …
    SetTable("DailyQuestAwardList",
             "{'1':[1,0,1,0,20],'2':[2,0,2,0,40],'3':[3,0,4,0,60],'4':[4,0,8,0,80],"
             "'5':[5,0,16,0,100],'6':[6,0,32,0,120],'7':[7,0,64,0,140],'8':[8,0,128,0,160],"
             "'9':[9,0,256,0,180],'10':[10,0,512,0,200],'11':[11,0,1024,0,220]}");
    // The function list ties the feature to key 565, so a player func_key of 564 leaves it locked.
    SetTable("FuncList", "{'日常助手':[0,'日常助手',0,565]}");
    session::GameSession& s = *r.g.session;
    s.player.func_key = c.func_key;
    s.run_state.daily_award_state = c.award_state;
    session::SetSettingBool(s.settings, "自动日常奖励", c.automatic);
    r.g.server.Answer("Daily_quest.Award", "Daily_quest.Award", "{}");
    r.g.server.Push("Daily_quest.Active_num_change",
                    std::string("{'active_num':") + c.active_num + "}");
    // The wait ends once the notification's count is stored; every case's active_num is nonzero.
    platform::WaitPumpingUntil(r.g.program.clock, 3000, [&] { return s.player.active_num != 0; });
    // Claims nest inside the notification; give them time to finish.
    platform::WaitPumpingEvents(r.g.program.clock, 500);
    std::vector<int64_t> claimed;
    // Every request the server saw must be a claim, and their award ids, in order, form the
    // claimed list.
    for (const ReceivedRequest& q : r.g.server.requests()) {
      EXPECT_EQ(q.Key(), "Daily_quest.Award");
      claimed.push_back(protocol::JsonMemberInt64(q.fields, "award_id"));
    }
    EXPECT_EQ(claimed, c.claimed);
    EXPECT_EQ(s.run_state.daily_award_state, c.final_state);
    EXPECT_EQ(s.player.active_num, std::stoi(c.active_num));
  }
}

TEST(RoutedHandlers, ASuccessfulRobberyEndsPracticeOnceAndAFailedOneSendsNothing) {
  for (const int result : {0, 1}) {
    SCOPED_TRACE(result);
    RoutedGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    // Each result runs on a fresh game with both answers queued, so a missing follow-up shows up
    // in the request keys.
    r.g.server.Answer("Convoy.Rob_ship", "Convoy.Rob_ship",
                      "{'result':" + std::to_string(result) + "}");
    r.g.server.Answer("Practice.End_practice", "Practice.End_practice", "{}");
    EXPECT_EQ(
        protocol::SendRequestAndWait(*r.g.session, "Convoy", "Rob_ship", "{'id':9007199254740993}"),
        1);
    std::vector<std::string> want = {"Convoy.Rob_ship"};
    // Only result 0 is followed by an end-practice request, and only then is the answered flag
    // set.
    if (result == 0) want.push_back("Practice.End_practice");
    EXPECT_EQ(r.g.server.RequestKeys(), want);
    // The ship id reaches the server as exactly 2^53 + 1.
    EXPECT_EQ(protocol::JsonMemberInt64(r.g.server.requests()[0].fields, "id"), 9007199254740993);
    EXPECT_EQ(r.g.session->responses.answered, result == 0 ? 1 : 0);
  }
}

}  // namespace
}  // namespace handlers
