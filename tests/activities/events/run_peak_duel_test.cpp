/*
 * Tests for RunPeakDuel, run against the fake game server that ActivityFixture provides.
 * ArmPeakDuel opens the event and PlayPeakDuel scripts the server's bracket, bets and formations;
 * a case may then change the session before one RunPeakDuel pass. Each test checks the requests
 * the server got and in what order, the log lines that start with "[跨服巅峰]", the event's window
 * afterwards, and for cross-server runs which link carried each request. Nested runs are driven by
 * installing the routine that a start notification calls.
 */
#include "activities/events/run_peak_duel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "activities/events/peak_duel_script.h"
#include "app/program_context.h"
#include "engine/battle_queue.h"
#include "link/wait_stack.h"
#include "platform/event_pump.h"
#include "road/cross_link.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::ArmPeakDuel;
using activities::testing::Bracket;
using activities::testing::Duel;
using activities::testing::Formation;
using activities::testing::kCrossSid;
using activities::testing::PidAt;
using activities::testing::PlayCrossLogin;
using activities::testing::PlayPeakDuel;
using activities::testing::Supports;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Returns the pid of each Role.Get_other_player_info request, in the order the server received
// them, so a case can check which places had their power asked and in which order.
std::vector<int64_t> PowersAsked(const ActivityFixture& a) {
  std::vector<int64_t> pids;
  for (const ReceivedRequest& r : a.f.game.requests()) {
    if (r.Key() == "Role.Get_other_player_info") {
      pids.push_back(protocol::JsonMemberInt64(r.fields, "pid"));
    }
  }
  return pids;
}

// Runs the duel with the routine a start notification calls installed, as the pass has
// it, and lets the event loop run a second after it.
void RunWithTheEventsRoutineInstalled(ActivityFixture& a) {
  // Held by reference so the routine uses whatever session is current when a start notification
  // fires, not the one current at install time.
  std::shared_ptr<session::GameSession>& current = app::Program().session;
  engine::InstalledEventRoutines().peak_duel = [&current](session::GameSession&) {
    RunPeakDuel(current);
  };
  RunPeakDuel(a.s);
  platform::WaitPumpingEvents(a.f.clock, 1000);
  // Reset so the routine is not left installed after this helper returns.
  engine::InstalledEventRoutines().peak_duel = nullptr;
}

// Every case uses a bracket that would otherwise lead to a bet, so an empty request list shows
// that the changed gate alone stopped the run.
TEST(RunPeakDuel, EachClosedGateSendsNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    // Gates that close through the window leave the value they set; all other gates leave the
    // armed 0.
    int window_after;
  };
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("巅峰对决", 51); }, 0},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("巅峰对决"); }, 0},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动跨服巅峰", false); }, 0},
      {"counting down", [](ActivityFixture& a) { a.S().events.peak_duel.window = 660; }, 660},
      {"closed", [](ActivityFixture& a) { a.S().events.peak_duel.window = -1; }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmPeakDuel(a);
    PlayPeakDuel(a, Bracket{0, 64, {0, 1}});
    c.close(a);
    RunPeakDuel(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[跨服巅峰]"}).empty());
    EXPECT_EQ(a.S().events.peak_duel.window, c.window_after);
  }
}

// Round 2 compares spans of 2 inside groups of 4, round 3 spans of 4, round 4 spans of 8, round 5
// spans of 16 and the final spans of 32, going by the places weighed in each case; places with no
// formation weigh equal.
TEST(RunPeakDuel, BacksTheStrongerOfTheFirstKnownPairOfTheOpenRound) {
  // A won round-2 duel: places 2k-2 and 2k-1 fought three bouts.
  const auto won = [](int first, int by_first, int by_second) {
    // Both bouts start at -1; the loops then fill them in order with the first player's wins and
    // then the second's, so won(0, 1, 1) gives bouts 0, 1, -1 and won(2, 2, 0) gives 2, 2, -1.
    Duel d{first, first + 1, -1, -1, -1, 700 + first};
    int* bouts[] = {&d.duel1, &d.duel2, &d.duel3};
    int b = 0;
    for (int i = 0; i < by_first; ++i) *bouts[b++] = first;
    for (int i = 0; i < by_second; ++i) *bouts[b++] = first + 1;
    return d;
  };
  struct Case {
    const char* name;
    Bracket bracket;
    std::map<int, Formation> formations;
    std::string supports;
    // The position is turned into the sent index through index_at when the bracket maps it.
    int backed;                // position backed, -1 none
    std::vector<int> weighed;  // positions whose power was asked, in order
    bool leave;                // the end step ran
    // 660 means the event counts down to a later pass, -1 that it is over, and 0 that it stays
    // due.
    int window_after;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> no_lines;
  // Worked example, "round 2 indexes": positions 0, 4 and 8 map to -1, 64 and 300, so pairs
  // 0-1/2-3, 4-5/6-7 and 8-9/10-11 each lack a side; 12 and 14 are weighed, weigh equal, and 14 is
  // backed. Round 3 example: duel 36 gives 17 two bouts to one, the span 20-23 offers 20, and 500
  // beats 100.
  const Case cases[] = {
      {"round 1: only the first full pair is weighed, the stronger backed",
       {0, 64, {0, 1, 2, 3}},
       {{0, {300}}, {1, {100}}},
       Supports(),
       0,
       {0, 1},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客0"}},
      {"round 1: a lone place is passed over; equal powers back the second",
       {0, 64, {0, 2, 3}},
       {},
       Supports(),
       3,
       {2, 3},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客3"}},
      {"round 1: a role placed twice counts once, one on no place not at all",
       {0, 64, {0, 1}},
       {{0, {100, true, 5000}}, {1, {150}}},
       Supports(),
       1,
       {0, 1},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客1"}},
      {"round 1 with nobody paired: no bet",
       {0, 64, {0, 3}},
       {},
       Supports(),
       -1,
       {},
       true,
       660,
       no_lines},
      {"63 places", {0, 63, {0, 1}}, {}, Supports(), -1, {}, false, 0, {"[跨服巅峰]人员数量不足"}},
      {"the bets unanswered",
       {0, 64, {0, 1}},
       {},
       "",
       -1,
       {},
       false,
       0,
       {"[跨服巅峰]未获取到投注信息"}},
      {"an odd state opens no round", {3, 64, {0, 1}}, {}, Supports(), -1, {}, true, 660, no_lines},
      {"a state past the final closes the event",
       {11, 64, {0, 1}},
       {},
       Supports(),
       -1,
       {},
       true,
       -1,
       no_lines},
      {"round 3 already backed",
       {4, 64, {0, 1}, {}, 48},
       {},
       Supports(3, 5),
       -1,
       {},
       false,
       0,
       no_lines},
      {"round 3 with 47 results",
       {4, 64, {0, 1, 4}, {}, 47},
       {},
       Supports(),
       -1,
       {},
       false,
       0,
       no_lines},
      {"round 3 with 48 results: spans ready by their first held places",
       {4, 64, {1, 6}, {}, 48},
       {},
       Supports(),
       6,
       {1, 6},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客6"}},
      {"round 2: a duel with one side empty is passed over",
       {2, 64, {2, 5, 8, 10}, {}, 32},
       {},
       Supports(),
       10,
       {8, 10},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客10"}},
      {"round 2: bouts decide, a 1:1 tie goes to the second player",
       {2, 64, {0, 1, 2, 3}, {}, 32, {{0, won(0, 1, 1)}, {1, won(2, 2, 0)}}},
       {{1, {300}}, {2, {100}}},
       Supports(),
       1,
       {1, 2},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客1"}},
      {"round 3: two bouts to one for the second player, the other side by its span",
       {4, 64, {16, 17, 20}, {}, 48, {{36, {16, 17, 17, 16, 17, 9}}}},
       {{17, {500}}, {20, {100}}},
       Supports(),
       17,
       {17, 20},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客17"}},
      {"round 2: indexes -1, 64 and 300 count as nobody",
       {2, 64, {0, 2, 4, 6, 8, 10, 12, 14}, {{0, -1}, {4, 64}, {8, 300}}, 32},
       {},
       Supports(),
       14,
       {12, 14},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客14"}},
      {"round 4 by spans of 8",
       {6, 64, {3, 12}, {}, 56},
       {},
       Supports(),
       12,
       {3, 12},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客12"}},
      {"round 5 by spans of 16",
       {8, 64, {5, 20}, {}, 60},
       {},
       Supports(),
       20,
       {5, 20},
       true,
       660,
       {"[跨服巅峰]投注支持：侠客20"}},
      {"the final: its two duels decide, and the event is over",
       {10, 64, {0, 1, 32, 33}, {}, 62, {{60, {0, 1, 0, 0, -1, 5}}, {61, {32, 33, 33, 33, -1, 6}}}},
       {},
       Supports(),
       33,
       {0, 33},
       true,
       -1,
       {"[跨服巅峰]投注支持：侠客33"}},
      {"the final with one duel unfought: no bet, the event is over",
       {10, 64, {0, 1, 32, 33}, {}, 62, {{60, {0, 1, 0, 0, -1, 5}}}},
       {},
       Supports(),
       -1,
       {},
       true,
       -1,
       no_lines},
      {"the final with 61 results",
       {10, 64, {0, 1}, {}, 61},
       {},
       Supports(),
       -1,
       {},
       false,
       0,
       no_lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmPeakDuel(a);
    PlayPeakDuel(a, c.bracket, c.supports, c.formations);

    RunPeakDuel(a.s);

    // Positions in the case are turned into the pids the fixture gives them, so the order of power
    // requests can be compared directly.
    std::vector<int64_t> weighed;
    for (int p : c.weighed) weighed.push_back(PidAt(p));
    EXPECT_EQ(PowersAsked(a), weighed);
    // At most one bet is placed per run.
    EXPECT_EQ(a.Count("Peak_duel.Support"), c.backed < 0 ? 0u : 1u);
    if (c.backed >= 0) {
      // Only positions that index_at maps are sent with a different index; all others are sent as
      // their position.
      const int index =
          c.bracket.index_at.count(c.backed) ? c.bracket.index_at.at(c.backed) : c.backed;
      EXPECT_EQ(protocol::JsonMemberInt(a.Last("Peak_duel.Support"), "index"), index);
    }
    EXPECT_EQ(a.Count("Peak_duel.Leave"), c.leave ? 1u : 0u);
    if (c.leave) {
      // When the end step runs, it is the last request of the run.
      EXPECT_EQ(a.Requests().back(), "Peak_duel.Leave");
    }
    EXPECT_EQ(a.S().events.peak_duel.window, c.window_after);
    EXPECT_EQ(a.Lines({"[跨服巅峰]"}), c.lines);
    // The same-server event never touches the cross-server link.
    EXPECT_EQ(a.f.game.clients(), 1);
  }
}

// The second argument to ArmPeakDuel makes this a cross-server event; the run then logs in across
// servers before asking for anything.
TEST(RunPeakDuel, ACrossServerEventBetsOnTheCrossLinkAndWeighsOnTheGameLink) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmPeakDuel(a, 7);
  PlayCrossLogin(a);
  PlayPeakDuel(a, Bracket{0, 64, {0, 1}}, Supports(), {{0, {900}}, {1, {100}}});

  RunPeakDuel(a.s);

  // 2 is the cross state the run leaves after a login it made itself.
  EXPECT_EQ(a.S().cross_state, 2);
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{
                "Player.Get_cross_server_id", "Player.Get_cross_login_info", "Player.Cross_login",
                "Peak_duel.Get_info", "Peak_duel.My_supports", "Role.Get_other_player_info",
                "Role.Get_other_player_info", "Peak_duel.Support", "Peak_duel.Leave"}));
  for (const ReceivedRequest& r : a.f.game.requests()) {
    SCOPED_TRACE(r.Key());
    // Duel requests and the cross login must go on the link opened with kCrossSid; power lookups
    // and the other login steps stay on the game link, which sends no opening (-1).
    const bool on_cross = r.module == "Peak_duel" || r.Key() == "Player.Cross_login";
    EXPECT_EQ(a.f.game.OpeningId(r.client), on_cross ? kCrossSid : -1);
  }
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Peak_duel.Support"), "index"), 0);
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}), std::vector<std::string>{"[跨服巅峰]投注支持：侠客0"});
  EXPECT_EQ(a.S().events.peak_duel.window, -1) << "a cross-server event is done after its bet";
}

// Get_info goes unanswered on the cross link; the run must then drop that link and the cached
// login hash, log a failure, and leave the window at 0 so a later pass tries again.
TEST(RunPeakDuel, AnUnansweredCrossServerInfoDropsTheCrossLink) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmPeakDuel(a, 8);
  PlayCrossLogin(a);

  RunPeakDuel(a.s);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Player.Get_cross_server_id", "Player.Get_cross_login_info",
                                      "Player.Cross_login", "Peak_duel.Get_info"}));
  // The unanswered request did go on the cross link.
  EXPECT_EQ(a.f.game.OpeningId(a.f.game.requests().back().client), kCrossSid);
  EXPECT_EQ(a.S().cross_state, 4);
  EXPECT_EQ(a.S().connection.cross_link, nullptr);
  EXPECT_TRUE(a.S().events.cross_login.hash.empty()) << "the next run fetches a new ticket";
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}), std::vector<std::string>{"[跨服巅峰]获取信息失败"});
  EXPECT_EQ(a.S().events.peak_duel.window, 0);
  // The server sees the connection end.
  platform::WaitPumpingEvents(a.f.clock, 200);
  EXPECT_EQ(a.f.game.clients(), 1);
}

// Each case starts with a cross socket open and cross_state 3, a login the run did not make
// itself.
TEST(RunPeakDuel, ALateCrossLoginIsDroppedFirstUnlessACallerWaitsOnIt) {
  struct Case {
    const char* name;
    bool awaited;
    int cross_state_after;
  };
  const Case cases[] = {
      {"nobody waits on it: dropped, the bet goes on the game link", false, 0},
      {"another event waits on it: kept", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmPeakDuel(a);
    PlayPeakDuel(a, Bracket{0, 64, {0, 1}});
    ASSERT_TRUE(session::ConnectCrossSocket(a.s));
    a.S().cross_state = 3;
    std::shared_ptr<session::PendingWait> wait;
    // A pending wait on the connection plays the part of another event still waiting for a reply
    // on it.
    if (c.awaited) wait = protocol::PushWait(a.S().connection, "Ice_fire.Info", 1000, 1);

    RunPeakDuel(a.s);

    // The wait is taken off after the run so it does not outlive the case.
    if (wait) protocol::PopWait(a.S().connection, wait);
    EXPECT_EQ(a.S().cross_state, c.cross_state_after);
    EXPECT_EQ(a.S().connection.cross_link != nullptr, c.awaited);
    EXPECT_EQ(a.Count("Peak_duel.Support"), 1u);
    // In both cases every request, the bet included, went on client 0, the game link.
    for (const ReceivedRequest& r : a.f.game.requests()) EXPECT_EQ(r.client, 0u) << r.Key();
  }
}

// The start notification is pushed while the run waits for its bets, so the installed routine can
// only run once this run ends; it must then find the window counting down and send nothing.
TEST(RunPeakDuel, AStartInsideARunWaitsItsTurnAndFindsTheRoundDone) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmPeakDuel(a);
  PlayPeakDuel(a, Bracket{0, 64, {0, 1}});
  a.f.game.On("Peak_duel.My_supports", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Activity_start", "{'activity_type':4}");
  });
  RunWithTheEventsRoutineInstalled(a);

  // One Get_info shows that the nested run stopped at its gate.
  EXPECT_EQ(a.Count("Peak_duel.Get_info"), 1u);
  EXPECT_EQ(a.Count("Peak_duel.Support"), 1u);
  // The tick has counted the run's countdown down since.
  EXPECT_NEAR(a.S().events.peak_duel.window, kPeakDuelAgainSeconds, 1);
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}), std::vector<std::string>{"[跨服巅峰]投注支持：侠客1"});
}

// A cross-server start (type 8) is pushed during the same-server run; the routine it triggers must
// wait and then run the whole cross-server flow on its own link.
TEST(RunPeakDuel, AnotherEventStartedInsideARunGetsItsOwnBetAfterIt) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmPeakDuel(a);
  PlayCrossLogin(a);
  PlayPeakDuel(a, Bracket{0, 64, {0, 1}});
  // The cross-server duel starts while the same-server run asks for its bets.
  auto pushed = std::make_shared<bool>(false);
  a.f.game.On("Peak_duel.My_supports", [pushed](FakeGameServer& g, const ReceivedRequest&) {
    // Only the first My_supports pushes, so the second run's own bet request does not start a
    // third run.
    if (*pushed) return;
    *pushed = true;
    g.Push("Notify.Activity_start", "{'activity_type':8}");
  });
  RunWithTheEventsRoutineInstalled(a);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{
                "Peak_duel.Get_info", "Peak_duel.My_supports", "Role.Get_other_player_info",
                "Role.Get_other_player_info", "Peak_duel.Support", "Peak_duel.Leave",
                "Player.Get_cross_server_id", "Player.Get_cross_login_info", "Player.Cross_login",
                "Peak_duel.Get_info", "Peak_duel.My_supports", "Role.Get_other_player_info",
                "Role.Get_other_player_info", "Peak_duel.Support", "Peak_duel.Leave"}));
  // Each run on its own event's link (the game link sent no opening here).
  std::vector<int64_t> support_links;
  for (const ReceivedRequest& r : a.f.game.requests()) {
    if (r.Key() == "Peak_duel.Support") support_links.push_back(a.f.game.OpeningId(r.client));
  }
  // -1 is the game link's missing opening, kCrossSid the cross link's.
  EXPECT_EQ(support_links, (std::vector<int64_t>{-1, kCrossSid}));
  EXPECT_EQ(a.Lines({"[跨服巅峰]"}),
            (std::vector<std::string>{"[跨服巅峰]投注支持：侠客1", "[跨服巅峰]投注支持：侠客1"}));
  // The later run leaves the event marked as the cross-server one.
  EXPECT_EQ(a.S().events.peak_duel.variant, 8);
  EXPECT_EQ(a.S().events.peak_duel.window, -1) << "the cross-server duel is done after its bet";
}

// The server closes every client on the first power request; the run must return within 10 s, log
// nothing, and leave the window at 0.
TEST(RunPeakDuel, ALostLinkEndsItQuietly) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmPeakDuel(a);
  PlayPeakDuel(a, Bracket{0, 64, {0, 1}});
  a.f.game.On("Role.Get_other_player_info",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  // Fake-clock time before the run, used to bound how long it blocks.
  const int64_t before = a.Now();

  RunPeakDuel(a.s);

  EXPECT_LT(a.Now() - before, 10'000);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Peak_duel.Get_info", "Peak_duel.My_supports",
                                                    "Role.Get_other_player_info"}));
  EXPECT_TRUE(a.Lines({"[跨服巅峰]"}).empty());
  EXPECT_EQ(a.S().events.peak_duel.window, 0);
}

}  // namespace
}  // namespace events
