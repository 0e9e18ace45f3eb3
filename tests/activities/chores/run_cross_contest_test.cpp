/*
 * Tests RunCrossContest, which logs in on a cross link and then plays rounds of open, match,
 * battle and close while the contest window allows. ContestServer scripts the fake server's side:
 * the cross server id, the login info, the cross login and each contest request. Arm switches the
 * contest on with its window open. The tests check the requests and which link carried them, the
 * [天下无双] lines, and the window value left in the session.
 */
#include "activities/chores/run_cross_contest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using activities::testing::kOwnId;
using activities::testing::kRivalId;
using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The sid the server names for activity 17. Every Cross_contest and Battle request is expected on
// a link opened with it.
constexpr int kCrossSid = 91;
constexpr size_t kGameClient = 0;

// The contest open from 11:50 for an hour and switched on.
void Arm(ChoresFixture& a) {
  a.Setting("自动天下无双", true);
  a.OpenWindow(17, 11, 50, 3600);
  // Window 0 is the playable state. The gate cases use -1 for closed and 40 for a countdown, and
  // expect both to be left as set.
  a.S().events.cross_contest.window = 0;
}

// The contest's server on the cross link: a login as `login` says, an opponent at once
// unless `opponent` is off, a battle won in its first round and 12 points at each close.
struct ContestServer {
  // The status that Cross_login answers with; the failed-login test uses 0.
  int login = 1;
  // Whether Start_match is followed at once by a Match_info naming the opponent.
  bool opponent = true;

  void Play(ChoresFixture& a) const {
    FakeGameServer& g = a.f.game;
    g.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
            "{'activities':[{'sid':" + std::to_string(kCrossSid) + ",'index':17}]}");
    g.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
            "{'info':'tick','time':'1700000200','hash':'h'}");
    // login and opponent are captured by value because the handlers stay with the fake server
    // after a temporary ContestServer is gone.
    g.On("Player.Cross_login", [login = login](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client,
                     s.Frame("Player.Cross_login", "{'status':" + std::to_string(login) + "}"));
    });
    g.On("Cross_contest.Open", [](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client, s.Frame("Cross_contest.Open", "{}"));
    });
    g.On("Cross_contest.Start_match",
         [opponent = opponent](FakeGameServer& s, const ReceivedRequest& r) {
           s.SendToClient(r.client, s.Frame("Cross_contest.Start_match", "{}"));
           if (opponent) {
             s.SendToClient(r.client, s.Frame("Cross_contest.Match_info",
                                              "{'nick':'独孤求败','level':88,'fight_num':54321}"));
           }
         });
    g.On("Cross_contest.Start_battle", [](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(
          r.client, s.Frame("Battle.Start_battle", testing_support::StartBattle(kOwnId, kRivalId)));
    });
    g.On("Cross_contest.Close", [](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client, s.Frame("Cross_contest.Close", "{}"));
      // Every close brings 12 points, so ten rounds total 120.
      s.SendToClient(r.client, s.Frame("Cross_contest.Notify_battle_res", "{'points_change':12}"));
    });
    a.PlayBattles();
  }
};

TEST(RunCrossContest, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
    int32_t window_after;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }, 0},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动天下无双", false); }, 0},
      {"closed", [](ChoresFixture& a) { a.S().events.cross_contest.window = -1; }, -1},
      {"counting down", [](ChoresFixture& a) { a.S().events.cross_contest.window = 40; }, 40},
      {"no window today", [](ChoresFixture& a) { a.S().timers.server_clock += 3 * 3600; }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    ContestServer{}.Play(a);
    c.close(a);
    RunCrossContest(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[天下无双]"}).empty());
    // Only the clock case changes the window, to -1; the others keep what they set.
    EXPECT_EQ(a.S().events.cross_contest.window, c.window_after);
  }
}

// The window runs from 02:00 to 04:00 server time and the local clock reads 20:59. A start set at
// 21:00 is therefore not yet due, while one set at 20:59 is. Either way the window stays 0.
TEST(RunCrossContest, WithTheTimerSetItWaitsForTheLocalTime) {
  struct Case {
    const char* set;
    bool plays;
  };
  for (const Case& c : {Case{"21:00", false}, Case{"20:59", true}}) {
    SCOPED_TRACE(c.set);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    // 20:59:00 on the machine's clock (UTC+8), 02:45:40 the next game day on the server's.
    a.f.t.clock.Advance(int64_t{53140} * 1000);
    a.Setting("自动天下无双", true);
    a.OpenWindow(17, 2, 0, 7200);
    a.Setting("天下无双定时", true);
    session::SetSettingText(a.S().settings, "天下无双时间", c.set);
    ContestServer{.opponent = false}.Play(a);
    RunCrossContest(a.s);
    EXPECT_EQ(a.Count("Cross_contest.Open"), c.plays ? 1u : 0u);
    EXPECT_EQ(a.S().events.cross_contest.window, 0);
  }
}

TEST(RunCrossContest, TenDuelsOnTheCrossLinkThenClosed) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  ContestServer{}.Play(a);

  RunCrossContest(a.s);

  // Ten rounds each send one Open, one Start_battle and one Close.
  EXPECT_EQ(a.Count("Cross_contest.Open"), 10u);
  EXPECT_EQ(a.Count("Cross_contest.Start_battle"), 10u);
  EXPECT_EQ(a.Count("Cross_contest.Close"), 10u);
  for (const ReceivedRequest& r : a.f.game.requests()) {
    if (r.module != "Cross_contest" && r.module != "Battle") continue;
    SCOPED_TRACE(r.Key());
    EXPECT_EQ(a.f.game.OpeningId(r.client), kCrossSid);
  }
  const std::vector<std::string> lines = a.Lines({"[天下无双]"});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "[天下无双]打开");
  EXPECT_EQ(lines[1], "[天下无双]开始匹配");
  // The match line carries the Match_info nick, level and fight_num.
  EXPECT_EQ(lines[2], "[天下无双]匹配到：独孤求败,Lv.88,战力：54321");
  EXPECT_EQ(lines.back(), "[天下无双]关闭");
  // The running total is logged each round: 12 after the first close and 120 after the tenth.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[天下无双]积分+12,总分：12"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[天下无双]积分+12,总分：120"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[天下无双]开始匹配"), 10);
  // The next pass plays again while the window stays open.
  EXPECT_EQ(a.S().events.cross_contest.window, 0);
}

TEST(RunCrossContest, TheEventsNotificationDuringTheOpponentWaitClosesThePanel) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  ContestServer{.opponent = false}.Play(a);
  int64_t matched_at = 0;
  a.f.game.On("Cross_contest.Start_match", [&](FakeGameServer& g, const ReceivedRequest&) {
    matched_at = a.Now();
    // The activity-end notice for type 17 comes 3 seconds into the wait for an opponent, and no
    // opponent ever comes.
    g.SendLater(3000, g.Frame("Notify.Activity_end", "{'activity_type':17,'camp_win_side':0}"));
  });
  int64_t closed_at = 0;
  a.f.game.On("Cross_contest.Close",
              [&](FakeGameServer&, const ReceivedRequest&) { closed_at = a.Now(); });

  RunCrossContest(a.s);

  EXPECT_EQ(a.Count("Cross_contest.Open"), 1u);
  EXPECT_EQ(a.Count("Cross_contest.Close"), 1u);
  EXPECT_EQ(a.Count("Cross_contest.Start_battle"), 0u);
  // Close must follow within 6 seconds of the match request, so the run does not wait out the
  // missing opponent.
  EXPECT_LE(closed_at - matched_at, 6000);
  EXPECT_EQ(a.Lines({"[天下无双]"}),
            (std::vector<std::string>{"[天下无双]打开", "[天下无双]开始匹配",
                                      "[天下无双]积分+12,总分：12", "[天下无双]关闭"}));
  // The closed panel still reports its 12 points, and the window is marked -1.
  EXPECT_EQ(a.S().events.cross_contest.window, -1);
}

TEST(RunCrossContest, AFailedCrossLoginSaysSoAndSendsNoContestRequest) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  ContestServer{.login = 0}.Play(a);
  RunCrossContest(a.s);
  EXPECT_EQ(a.Count("Cross_contest.Open"), 0u);
  EXPECT_EQ(a.Lines({"[天下无双]"}), (std::vector<std::string>{"[天下无双]跨服登录失败"}));
  // A failed login leaves the window at 0, so a later pass can try again.
  EXPECT_EQ(a.S().events.cross_contest.window, 0);
}

TEST(RunCrossContest, ALostGameLinkEndsItQuietly) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  ContestServer{.opponent = false}.Play(a);
  // The link drops at Start_match, so no Close is sent and the log stops at the match line.
  a.f.game.On("Cross_contest.Start_match",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  RunCrossContest(a.s);
  EXPECT_EQ(a.Count("Cross_contest.Close"), 0u);
  EXPECT_EQ(a.Lines({"[天下无双]"}),
            (std::vector<std::string>{"[天下无双]打开", "[天下无双]开始匹配"}));
}

}  // namespace
}  // namespace chores
