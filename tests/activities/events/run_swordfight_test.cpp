/*
 * Tests RunSwordfight against the fake game server that ActivityFixture drives. Arm puts the
 * session in the state the start notification leaves, and Play scripts the server's replies. Each
 * test then runs the routine and checks three things: the ordered request keys, the tournament's
 * log lines and the session's tournament block. The cases cover the gates that keep the routine
 * silent, a window that opens later, ten won matches, the sixty-second wait for an opponent, an
 * end notification during a battle, start notifications that renew the count, a lost link and a
 * session replaced mid-run.
 */
#include "activities/events/run_swordfight.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::kPointX;
using activities::testing::kPointY;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Payload of every Opponent_info push. Its nickname and level are what the matched log line shows.
constexpr const char* kOpponent =
    "{'player_id':9007199254740995,'nickname':'独孤求败','level':70,'role_id':2,'group':2,"
    "'num':0,'fight_num':12345,'is_attacker':0,'fashion_id':0}";

// The sword tournament due with its window open (11:50 to 12:50) and ten matches left,
// as the start notification leaves it.
void Arm(ActivityFixture& a) {
  // Level 30 passes the feature gate; the locked case raises it to 51 to shut it.
  a.SetFeature("华山论剑", 30);
  a.Setting("自动华山论剑", true);
  // Type 3 is the activity_type that the start and end notifications below carry; 3600 s from
  // 11:50 gives the window up to 12:50.
  a.OpenWindow(3, 11, 50, 3600);
  // A window of 0 means open now. The gate cases show the other values: a positive number is
  // seconds left on a countdown, and -1 means closed.
  a.S().events.sword_tournament.window = 0;
  a.S().events.sword_tournament.remain_times = 10;
}

// The server of a tournament with `matches` left: an opponent `opponent_ms` after each
// match is asked for, every battle won for 12 points.
void Play(ActivityFixture& a, int matches, int opponent_ms = 2000) {
  a.PlayTown();
  a.PlayBattles();
  // The reply's remain_times is the number of matches the routine plays. The 100 points are the
  // base the winnings add to.
  a.f.game.Reply("Swordfight.Get_info", "Swordfight.Get_info",
                 "{'points':100,'group':2,'num':0,'remain_times':" + std::to_string(matches) +
                     ",'buy_times':0,'win_num':3}");
  a.f.game.Reply("Swordfight.Get_top", "Swordfight.Get_top", "{}");
  // Start_match is answered at once, but the opponent arrives opponent_ms later, so a test can
  // place it either side of the routine's wait.
  a.f.game.On("Swordfight.Start_match", [opponent_ms](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Swordfight.Start_match", "{}"));
    g.SendLater(opponent_ms, g.Frame("Swordfight.Opponent_info", kOpponent));
  });
  a.f.game.Reply("Swordfight.Start_battle", "Battle.Start_battle", a.StartBattle());
  // Each Next_round push is one win and adds 12 points, giving one points line per match.
  a.f.game.On("Battle.Next_round", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Swordfight.Num_change", "{'num':1,'add_points':12}");
  });
  a.f.game.Reply("Swordfight.Stop_match", "Swordfight.Stop_match", "{}");
}

// The requests of one match, in the order the routine sends them.
std::vector<std::string> MatchRequests() {
  return {"Swordfight.Start_match", "Swordfight.Start_battle", "Battle.Start_ready",
          "Battle.Next_round"};
}

TEST(RunSwordfight, EachClosedGateSendsNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
    int remain_after;
  };
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("华山论剑", 51); }, 0, 10},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("华山论剑"); }, 0, 10},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0, 10},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动华山论剑", false); }, 0, 10},
      {"no matches left",
       [](ActivityFixture& a) { a.S().events.sword_tournament.remain_times = 0; }, 0, 0},
      {"counting down", [](ActivityFixture& a) { a.S().events.sword_tournament.window = 30; }, 30,
       10},
      {"closed", [](ActivityFixture& a) { a.S().events.sword_tournament.window = -1; }, -1, 10},
      {"no window today", [](ActivityFixture& a) { a.S().timers.server_clock += 3 * 3600; }, -1, 0},
      {"the window opens in 100 s", [](ActivityFixture& a) { a.S().timers.server_clock -= 700; },
       100, 10},
  };
  // A fresh fixture per case, so one gate's change never leaks into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, 10);
    c.close(a);
    // Besides sending and logging nothing, the block's window and remain_times show which gate
    // stopped the call. For example, "no window today" moves the clock from 12:00 to 15:00, past
    // the 12:50 close, which leaves -1 and 0.
    RunSwordfight(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[华山论剑]"}).empty());
    EXPECT_EQ(a.S().events.sword_tournament.window, c.window_after);
    EXPECT_EQ(a.S().events.sword_tournament.remain_times, c.remain_after);
  }
}

TEST(RunSwordfight, AWindowOpeningLaterIsTakenOnceTheTickBroughtItsCountdownDown) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Get_info reports no matches, so once the window opens the routine only logs its exit and walks
  // back.
  Play(a, 0);
  a.S().timers.server_clock -= 700;  // 11:48:20
  // The clock stands 100 s before 11:50, so this first call only sets the countdown.
  RunSwordfight(a.s);
  ASSERT_EQ(a.S().events.sword_tournament.window, 100);
  // Half a second past the 100-s countdown, so the tick that brings it to 0 has run.
  platform::WaitPumpingEvents(a.f.clock, 100'500);
  ASSERT_EQ(a.S().events.sword_tournament.window, 0);
  RunSwordfight(a.s);
  // There is no Town.Leave because no match is played; the walk back still happens.
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Swordfight.Get_info", "Swordfight.Get_top",
                                                    "Town.Enter", "Town.Move"}));
  EXPECT_EQ(a.Lines({"[华山论剑]"}), std::vector<std::string>{"[华山论剑]剩余次数为0，退出"});
}

TEST(RunSwordfight, TenMatchesThenStopMatchOnlyIfStillMatchingAndBackToThePoint) {
  for (const bool stopped_by_server : {false, true}) {
    SCOPED_TRACE(stopped_by_server ? "the server stopped the matching" : "still matching");
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, 10);
    // Lives as long as the server's script that counts with it.
    int rounds = 0;
    if (stopped_by_server) {
      // The points expected below still count ten 12-point pushes, so this handler runs alongside
      // Play's Next_round script.
      a.f.game.On("Battle.Next_round", [&rounds](FakeGameServer& g, const ReceivedRequest&) {
        if (++rounds == 10) g.Push("Swordfight.Stop_match", "{}");
      });
    }

    RunSwordfight(a.s);

    // Info and top, then leaving town, ten matches, a Stop_match only when the server has not
    // already ended the matching, and the walk back.
    std::vector<std::string> want = {"Swordfight.Get_info", "Swordfight.Get_top", "Town.Leave"};
    for (int i = 0; i < 10; ++i) {
      for (const std::string& key : MatchRequests()) want.push_back(key);
    }
    if (!stopped_by_server) want.push_back("Swordfight.Stop_match");
    want.push_back("Town.Enter");
    want.push_back("Town.Move");
    EXPECT_EQ(a.Requests(), want);
    // Get_top carries the group that Get_info reported.
    EXPECT_EQ(protocol::JsonMemberInt(a.Last("Swordfight.Get_top"), "group"), 2);

    const session::SwordTournamentBlock& b = a.S().events.sword_tournament;
    EXPECT_EQ(b.remain_times, 0);
    // 100 base points plus ten wins of 12 gives 220.
    EXPECT_EQ(b.points, 100 + 10 * 12);
    EXPECT_EQ(b.matching, 0);
    EXPECT_EQ(b.window, 0);
    EXPECT_EQ(protocol::JsonMemberInt64(b.opponent, "player_id"), kRivalId);
    EXPECT_EQ(a.S().player.town_id, activities::testing::kTownId);
    // The walk back lands in the square from 1 to 100 beyond the town's point on each axis.
    EXPECT_GT(a.S().player.at_x, kPointX);
    EXPECT_LE(a.S().player.at_x, kPointX + 100);
    EXPECT_GT(a.S().player.at_y, kPointY);
    EXPECT_LE(a.S().player.at_y, kPointY + 100);

    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
      lines.insert(lines.end(), {"[华山论剑]开始匹配", "[华山论剑]匹配到：独孤求败 Lv.70",
                                 "[华山论剑]增加积分+12"});
    }
    lines.push_back("[华山论剑]停止匹配");
    EXPECT_EQ(a.Lines({"[华山论剑]"}), lines);
    const std::vector<std::string> battle = a.Lines({"[战斗]"});
    EXPECT_EQ(std::count(battle.begin(), battle.end(), "[战斗]开始"), 10);
    EXPECT_EQ(std::count(battle.begin(), battle.end(), "[战斗]战胜了"), 10);
  }
}

TEST(RunSwordfight, AnOpponentIsAwaitedSixtySecondsAfterTheMatchWasAnswered) {
  struct Case {
    int opponent_ms;
    bool taken;
  };
  // One opponent arrives just inside the 60-s wait and one just after it.
  for (const Case& c : {Case{59'500, true}, Case{61'000, false}}) {
    SCOPED_TRACE(c.opponent_ms);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, 1, c.opponent_ms);
    int64_t asked_at = 0;
    // Start_match is answered at once, so the time the request arrives marks when the match was
    // answered.
    a.f.game.On("Swordfight.Start_match",
                [&](FakeGameServer&, const ReceivedRequest&) { asked_at = a.Now(); });

    RunSwordfight(a.s);
    const int64_t gave_up_at = a.Now();

    EXPECT_EQ(a.Count("Swordfight.Start_battle"), c.taken ? 1u : 0u);
    if (c.taken) {
      EXPECT_EQ(a.Requests().back(), "Town.Move");
      EXPECT_EQ(a.S().events.sword_tournament.remain_times, 0);
      continue;
    }
    // No opponent: the call ends out of town, still queued, the match not counted.
    EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Swordfight.Get_info", "Swordfight.Get_top",
                                                      "Town.Leave", "Swordfight.Start_match"}));
    EXPECT_EQ(a.Lines({"[华山论剑]"}),
              (std::vector<std::string>{"[华山论剑]开始匹配", "[华山论剑]匹配失败"}));
    // The give-up time must fall between 60 and 61 s after the answer.
    EXPECT_GE(gave_up_at - asked_at, 60'000);
    EXPECT_LT(gave_up_at - asked_at, 61'000);
    // No battle took place, so the count is unchanged. Matching stays 1 because no Stop_match was
    // sent.
    EXPECT_EQ(a.S().events.sword_tournament.remain_times, 1);
    EXPECT_EQ(a.S().events.sword_tournament.matching, 1);
  }
}

TEST(RunSwordfight, TheEndNotificationInABattleEndsTheLoopAfterIt) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a, 10);
  int rounds = 0;
  a.f.game.On("Battle.Next_round", [&rounds](FakeGameServer& g, const ReceivedRequest&) {
    // The end notification arrives during the second battle. That battle finishes, then the loop
    // stops and the matching is stopped.
    if (++rounds == 2) g.Push("Notify.Activity_end", "{'activity_type':3,'camp_win_side':0}");
  });

  RunSwordfight(a.s);

  std::vector<std::string> want = {"Swordfight.Get_info", "Swordfight.Get_top", "Town.Leave"};
  for (int i = 0; i < 2; ++i) {
    for (const std::string& key : MatchRequests()) want.push_back(key);
  }
  want.insert(want.end(), {"Swordfight.Stop_match", "Town.Enter", "Town.Move"});
  EXPECT_EQ(a.Requests(), want);
  // Both values end at -1, the closed state, rather than at a count of matches left.
  EXPECT_EQ(a.S().events.sword_tournament.remain_times, -1);
  EXPECT_EQ(a.S().events.sword_tournament.window, -1);
  EXPECT_TRUE(session::HasLine(a.f.t.ui, "[定时活动]【华山论剑】活动结束了"));
}

TEST(RunSwordfight, StartsRenewingTheCountDoNotKeepTheLoopPastTheWindow) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // The window closes at 12:05, five minutes after the run begins.
  a.windows.clear();
  a.OpenWindow(3, 11, 50, 900);
  // With the run starting at 12:00 and a 20-s wait per opponent, the five minutes left allow about
  // 15 matches.
  Play(a, 10, 20'000);
  // Every match the server announces the start again, which sets ten matches anew;
  // it gives up after 100, so that a loop it keeps going still ends.
  auto starts = std::make_shared<int>(0);
  a.f.game.On("Battle.Next_round", [starts](FakeGameServer& g, const ReceivedRequest&) {
    if ((*starts)++ < 100) g.Push("Notify.Activity_start", "{'activity_type':3}");
  });
  const int64_t begun = a.Now();

  RunSwordfight(a.s);

  const size_t matches = a.Count("Swordfight.Start_match");
  EXPECT_GE(matches, 10u);
  EXPECT_LE(matches, 16u) << "about one match per 20 s of the five minutes left";
  // The run must end within a minute of the window's close, even though the count keeps being
  // renewed.
  EXPECT_LE(a.Now() - begun, 6 * 60'000);
  const std::vector<std::string> keys = a.Requests();
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
            (std::vector<std::string>{"Swordfight.Stop_match", "Town.Enter", "Town.Move"}));
  EXPECT_EQ(a.S().events.sword_tournament.window, -1) << "no window is left today";
}

TEST(RunSwordfight, FailuresEndTheCallWithAtMostThePartsLine) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> play;
    std::vector<std::string> lines;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"Get_info unanswered",
       [](ActivityFixture& a) { a.PlayTown(); },
       {"[华山论剑]获取华山论剑信息失败"},
       {"Swordfight.Get_info"}},
      {"the link closes while an opponent is awaited",
       [](ActivityFixture& a) {
         Play(a, 10);
         a.f.game.On("Swordfight.Start_match",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       {"[华山论剑]开始匹配"},
       {"Swordfight.Get_info", "Swordfight.Get_top", "Town.Leave", "Swordfight.Start_match"}},
      {"the link closes in the battle",
       [](ActivityFixture& a) {
         Play(a, 10);
         a.f.game.On("Battle.Start_ready",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       {"[华山论剑]开始匹配", "[华山论剑]匹配到：独孤求败 Lv.70"},
       {"Swordfight.Get_info", "Swordfight.Get_top", "Town.Leave", "Swordfight.Start_match",
        "Swordfight.Start_battle", "Battle.Start_ready"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.play(a);
    const int64_t before = a.Now();
    RunSwordfight(a.s);
    EXPECT_EQ(a.Lines({"[华山论剑]"}), c.lines);
    EXPECT_EQ(a.Requests(), c.requests);
    // Every failure must end the call within 30 s.
    EXPECT_LT(a.Now() - before, 30'000) << "no wait outlives the link";
  }
}

TEST(RunSwordfight, AReplacedSessionEndsItQuietly) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // The opponent comes only after 30 s, so the replacement at 5 s happens while the routine is
  // still waiting.
  Play(a, 10, 30'000);
  std::shared_ptr<session::GameSession> routine_session = a.s;
  size_t requests_then = 0;
  size_t lines_then = 0;
  // Fires 5 s after Start_match. It records the request and log counts, then makes a copy of the
  // session current. The guard keeps the first capture if it fires again.
  platform::ProgramTimer login(a.f.clock, [&] {
    if (requests_then != 0) return;
    requests_then = a.f.game.requests().size();
    lines_then = session::LogLines(a.f.t.ui).size();
    auto next = session::CopySession(*routine_session);
    session::ReplaceCurrentSession(next);
  });
  a.f.game.On("Swordfight.Start_match",
              [&](FakeGameServer&, const ReceivedRequest&) { login.Start(5000); });

  RunSwordfight(routine_session);
  // Stopped so it cannot fire after the run, since it captures locals by reference.
  login.Stop();

  ASSERT_GT(requests_then, 0u);
  EXPECT_EQ(a.f.game.requests().size(), requests_then);
  EXPECT_EQ(session::LogLines(a.f.t.ui).size(), lines_then);
  // The routine's own session keeps its count of 10, because no battle was fought.
  EXPECT_EQ(routine_session->events.sword_tournament.remain_times, 10);
}

}  // namespace
}  // namespace events
