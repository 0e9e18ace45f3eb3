/*
 * Drives RunCrossBattlefield against a FakeGameServer on which the game link is client 0 and the
 * event's requests go over a second connection opened for sid 77. BattlefieldServer scripts the
 * whole exchange: the cross login, Info, a sign-up matched later, entering the room and a result a
 * few seconds on, with DelayedSends putting frames on the program clock. Runs follow Arm, then
 * Play, then any handlers or changes a case adds, then RunCrossBattlefield. The checks read the
 * received request keys, the connection each came on, the [跨服战场] log lines and the ice_fire block.
 */
#include "activities/events/run_cross_battlefield.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::kOwnId;
using activities::testing::kPointX;
using activities::testing::kPointY;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Listed in Get_cross_server_id with index 9, beside sid 55 with index 10; the requests expected
// on sid 77's connection show that the index 9 entry is the one used.
constexpr int kCrossSid = 77;
// Index of the game link among the server's clients; frames meant for the game link are sent here.
constexpr size_t kGameClient = 0;

// The Enter_room answer with succ as given: the own player in ice_pids, the rival in fire_pids, no
// minings and no bufs.
std::string EnterRoom(int succ) {
  const auto player = [](int64_t pid) {
    return "{'pid':" + std::to_string(pid) +
           ",'level':60,'total_health':900,'crt_health':900,'death_time':0,'buf_type':0,"
           "'buf_end_time':0,'action':0}";
  };
  return "{'succ':" + std::to_string(succ) +
         ",'start_time':1700020800,'crt_boss_health':5000,'team_index':0,'mining_num':0,"
         "'round_honour':0,'kill_times':0,'killed_times':0,'ice_pids':[" +
         player(kOwnId) + "],'fire_pids':[" + player(kRivalId) +
         "],'team_info':[{'mining_total_num':0},{'mining_total_num':0}],'minings':[],'bufs':[]}";
}

std::string Info(int match_ok) {
  return "{'match_ok':" + std::to_string(match_ok) + ",'today_honour':10,'today_award_times':1}";
}

// Frames for one connection a while later on the program's clock (the server's own
// delayed send goes to every connection, the game link's too).
struct DelayedSends {
  ActivityFixture& a;
  // One timer per scheduled frame; unique_ptr keeps each timer at a fixed address while the vector
  // grows.
  std::vector<std::unique_ptr<platform::ProgramTimer>> timers;

  // The callback captures the index n and this rather than the timer, so the object must live
  // until the last timer fires; Play keeps it in a shared_ptr held by the handlers that schedule.
  void To(size_t client, int ms, std::vector<uint8_t> frame) {
    const size_t n = timers.size();
    timers.push_back(std::make_unique<platform::ProgramTimer>(a.f.clock, [this, n, client, frame] {
      // Stops its own timer on the first firing so each scheduled frame goes out once.
      timers[n]->Stop();
      a.f.game.SendToClient(client, frame);
    }));
    timers.back()->Start(ms);
  }
};

// The battlefield open from 11:50 to 12:50 and switched on.
void Arm(ActivityFixture& a) {
  a.SetFeature("跨服战场", 30);
  a.Setting("自动跨服战场", true);
  a.OpenWindow(9, 11, 50, 3600);
  // 0 leaves the window to the routine; the gate cases show 310 and -1 kept.
  a.S().events.ice_fire.window = 0;
}

// The battlefield's server on the cross link (sid 77): logins as `logins` says in
// turn (then refused), Info with `match_ok`, a sign-up matched 3 s later, Enter_room
// answered `enter` and the round won 5 s after the players were asked for; with
// `end_at_close` the event ends when the panel is closed.
struct BattlefieldServer {
  // The status for each Cross_login in turn. Once the list is used up, every further login gets 0,
  // so {1, 0} allows exactly one.
  std::vector<int> logins = {1};
  int match_ok = 0;
  int join = 1;
  int enter = 1;
  bool end_at_close = true;

  void Play(ActivityFixture& a) const {
    FakeGameServer& g = a.f.game;
    // Shared by the Join and Get_players handlers so both schedule on the same object, which lives
    // as long as they do.
    auto later = std::make_shared<DelayedSends>(DelayedSends{a, {}});
    g.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
            "{'activities':[{'sid':55,'index':10},{'sid':" + std::to_string(kCrossSid) +
                ",'index':9}]}");
    g.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
            "{'info':'tick','time':'1700000200','hash':'h'}");
    // The count of logins so far, shared so it survives copies of the handler.
    auto sent = std::make_shared<size_t>(0);
    g.On(
        "Player.Cross_login", [logins = logins, sent](FakeGameServer& s, const ReceivedRequest& r) {
          // With logins {1, 0}, the first login gets 1, the second 0 and any later one 0.
          const int status = *sent < logins.size() ? logins[*sent] : 0;
          ++*sent;
          s.SendToClient(
              r.client, s.Frame("Player.Cross_login", "{'status':" + std::to_string(status) + "}"));
        });
    g.Reply("Ice_fire.Info", "Ice_fire.Info", Info(match_ok));
    g.On("Ice_fire.Join", [join = join, later](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client, s.Frame("Ice_fire.Join", "{'succ':" + std::to_string(join) + "}"));
      // Only a successful sign-up schedules the match, 3 s later, on the same connection.
      if (join == 1) later->To(r.client, 3000, s.Frame("Ice_fire.Notify_match_ok", "{}"));
    });
    g.Reply("Ice_fire.Enter_room", "Ice_fire.Enter_room", EnterRoom(enter));
    g.On("Town.Get_players", [later](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client, s.Frame("Town.Get_players", "{'players':[]}"));
      // The result comes 5 s after the players are asked for, with win_team 0.
      later->To(r.client, 5000, s.Frame("Ice_fire.Notify_result", "{'win_team':0}"));
    });
    if (end_at_close) {
      g.On("Ice_fire.Close_panel", [](FakeGameServer& s, const ReceivedRequest&) {
        // The end goes to the game link, not the cross connection, with activity type 9.
        s.SendToClient(kGameClient,
                       s.Frame("Notify.Activity_end", "{'activity_type':9,'camp_win_side':0}"));
      });
    }
  }
};

// The three requests that open every cross session, in order.
const std::vector<std::string> kCrossLogin = {"Player.Get_cross_server_id",
                                              "Player.Get_cross_login_info", "Player.Cross_login"};

std::vector<std::string> Then(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Each case closes one gate after the server is scripted, so nothing may be sent or logged. Unlike
// the championship, there is no loop-off case here; the next test runs with state 2.
TEST(RunCrossBattlefield, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
  };
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("跨服战场", 51); }, 0},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("跨服战场"); }, 0},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动跨服战场", false); }, 0},
      {"counting down", [](ActivityFixture& a) { a.S().events.ice_fire.window = 310; }, 310},
      {"closed", [](ActivityFixture& a) { a.S().events.ice_fire.window = -1; }, -1},
      {"no window today", [](ActivityFixture& a) { a.S().timers.server_clock += 3 * 3600; }, -1},
      {"the window opens in 100 s", [](ActivityFixture& a) { a.S().timers.server_clock -= 700; },
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    BattlefieldServer{}.Play(a);
    c.close(a);
    RunCrossBattlefield(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[跨服战场]"}).empty());
    EXPECT_EQ(a.S().events.ice_fire.window, c.window_after);
  }
}

// Both cases must run the full exchange: state 2 does not stop it, and cross_state ends at 2 in
// both.
TEST(RunCrossBattlefield, SignsUpEntersWaitsForTheResultLeavesAndClosesOnTheCrossLink) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> set;
  };
  const Case cases[] = {
      {"the loop stopped: no state is tested", [](ActivityFixture& a) { a.S().state = 2; }},
      {"a cross login the server confirmed late",
       [](ActivityFixture& a) { a.S().cross_state = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    BattlefieldServer{}.Play(a);
    c.set(a);
    int64_t entered_at = 0;
    int64_t left_at = 0;
    // On adds to what Play set up, since the expected flow still runs; these handlers only record
    // times.
    a.f.game.On("Town.Get_players",
                [&](FakeGameServer&, const ReceivedRequest&) { entered_at = a.Now(); });
    a.f.game.On("Ice_fire.Leave_room",
                [&](FakeGameServer&, const ReceivedRequest&) { left_at = a.Now(); });

    RunCrossBattlefield(a.s);

    EXPECT_EQ(a.Requests(), Then(kCrossLogin, {"Ice_fire.Info", "Ice_fire.Join",
                                               "Ice_fire.Enter_room", "Town.Get_players",
                                               "Ice_fire.Leave_room", "Ice_fire.Close_panel"}));
    // Ice_fire and Town requests and Cross_login must arrive on sid 77's connection. Everything
    // else, such as the server id and login info queries, must arrive on the game link.
    for (const ReceivedRequest& r : a.f.game.requests()) {
      if (r.Key() == "Player.") continue;
      SCOPED_TRACE(r.Key());
      if (r.module == "Ice_fire" || r.module == "Town" || r.action == "Cross_login") {
        EXPECT_EQ(a.f.game.OpeningId(r.client), kCrossSid);
      } else {
        EXPECT_EQ(r.client, kGameClient);
      }
    }
    // The result came 5 s in; the wait goes on in 1-s steps to its sixteenth.
    EXPECT_GE(left_at - entered_at, 16'000);
    EXPECT_LE(left_at - entered_at, 18'000);
    EXPECT_EQ(a.Lines({"[跨服战场]"}),
              (std::vector<std::string>{"[跨服战场]报名匹配", "[跨服战场]报名成功，等待加入",
                                        "[跨服战场]匹配成功", "[跨服战场]进入战场",
                                        "[跨服战场]start_x=" + std::to_string(kPointX + 50) +
                                            ",start_y=" + std::to_string(kPointY + 50),
                                        "[跨服战场]本场胜利了！"}));
    const session::IceFireBlock& f = a.S().events.ice_fire;
    EXPECT_EQ(f.window, -1);
    EXPECT_EQ(f.match_ok, 0);
    EXPECT_EQ(f.start_x, kPointX + 50);
    EXPECT_EQ(f.pos_y, kPointY + 50);
    EXPECT_EQ(f.win_team, 0);
    EXPECT_EQ(f.side, 1);
    EXPECT_EQ(a.S().cross_state, 2);
  }
}

// match_ok 1 makes Info report a match already made, so no Join is sent. Every Enter_room gets
// succ 0, and the routine goes back to Info. The third Enter_room triggers Notify.Activity_end on
// the game link, which ends the run after three turns of Info and Enter_room, each logging an
// entry and its failure.
TEST(RunCrossBattlefield, ARefusedEntryAsksInfoAndEntersAgainUntilTheEventEnds) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  BattlefieldServer server;
  server.match_ok = 1;
  server.enter = 0;
  server.Play(a);
  auto entries = std::make_shared<int>(0);
  // Counts entries; the count is shared so it survives copies of the handler.
  a.f.game.On("Ice_fire.Enter_room", [entries](FakeGameServer& g, const ReceivedRequest&) {
    if (++*entries == 3) {
      g.SendToClient(kGameClient,
                     g.Frame("Notify.Activity_end", "{'activity_type':9,'camp_win_side':0}"));
    }
  });

  RunCrossBattlefield(a.s);

  const std::vector<std::string> turn = {"Ice_fire.Info", "Ice_fire.Enter_room"};
  EXPECT_EQ(a.Requests(), Then(kCrossLogin, Then(turn, Then(turn, turn))));
  EXPECT_EQ(a.Lines({"[跨服战场]"}),
            (std::vector<std::string>{"[跨服战场]进入战场", "[跨服战场]进入战场失败",
                                      "[跨服战场]进入战场", "[跨服战场]进入战场失败",
                                      "[跨服战场]进入战场", "[跨服战场]进入战场失败"}));
  EXPECT_EQ(a.S().events.ice_fire.window, -1);
}

// Closing the cross connection at Get_players ends the result wait early. The routine then tries a
// new cross login, which logins {1, 0} refuses, so the last line is the login failure and state is
// 3, all within 20 s.
TEST(RunCrossBattlefield, ACrossLinkLostInTheBattleEndsTheWaitAndLogsInAgain) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  BattlefieldServer server;
  server.logins = {1, 0};  // the second login is refused
  server.Play(a);
  a.f.game.On("Town.Get_players",
              [](FakeGameServer& g, const ReceivedRequest& r) { g.CloseClient(r.client); });
  const int64_t before = a.Now();

  RunCrossBattlefield(a.s);

  EXPECT_LT(a.Now() - before, 20'000);
  // Leaving and closing are refused on the lost link; the next turn logs in again.
  EXPECT_EQ(a.Requests(), Then(kCrossLogin, Then({"Ice_fire.Info", "Ice_fire.Join",
                                                  "Ice_fire.Enter_room", "Town.Get_players"},
                                                 kCrossLogin)));
  const std::vector<std::string> lines = a.Lines({"[跨服战场]"});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "[跨服战场]跨服登录失败");
  EXPECT_EQ(a.S().state, 3);
}

// end_at_close is off, so only the cut can end the run. at names the request on whose arrival
// either the game link is closed or a copied session replaces the current one; requests must stop
// right there, within 20 s.
TEST(RunCrossBattlefield, EndsWhenTheGameLinkIsLostOrANewLoginComes) {
  struct Case {
    const char* name;
    const char* at;  // the request whose arrival cuts the session
    bool new_login;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"game link lost in the match wait", "Ice_fire.Join", false,
       Then(kCrossLogin, {"Ice_fire.Info", "Ice_fire.Join"})},
      {"game link lost in the result wait", "Town.Get_players", false,
       Then(kCrossLogin,
            {"Ice_fire.Info", "Ice_fire.Join", "Ice_fire.Enter_room", "Town.Get_players"})},
      {"a new login in the match wait", "Ice_fire.Join", true,
       Then(kCrossLogin, {"Ice_fire.Info", "Ice_fire.Join"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    BattlefieldServer server;
    server.end_at_close = false;
    server.Play(a);
    a.f.game.On(c.at, [&a, &c](FakeGameServer& g, const ReceivedRequest&) {
      if (c.new_login) {
        session::ReplaceCurrentSession(session::CopySession(*a.s));
      } else {
        g.CloseClient(kGameClient);
      }
    });
    // The routine keeps this reference, so its session stays alive once the current one is
    // replaced.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    const int64_t before = a.Now();

    RunCrossBattlefield(routine_session);

    EXPECT_LT(a.Now() - before, 20'000);
    EXPECT_EQ(a.Requests(), c.requests);
  }
}

}  // namespace
}  // namespace events
