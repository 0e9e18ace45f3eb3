/*
 * Checks ChooseChampionshipOpponent on built channel lists and drives RunChampionship end to end
 * against a FakeGameServer held by ActivityFixture. Every run test follows one order: Arm opens
 * the event and its 11:50–12:50 window, Play scripts the server's answers, a case may then close a
 * gate or cut the link, and only then does RunChampionship run. Results are read back from the
 * request keys the server received, the log lines tagged [与谁争锋] and the session's championship
 * block, with time measured on the fixture's program clock.
 */
#include "activities/events/run_championship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::Json;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Two pids above 2^53 that are one real apart from nothing: as doubles they are equal.
constexpr int64_t kTwinId = kRivalId + 2;

// One row of the channel's anonymous_list; pid is 64-bit so the twin pids can be written whole.
struct Entry {
  int points;
  const char* nick;
  int64_t pid;
};

// Builds the Quick_channel answer in the single-quoted form the fixture's Json takes. A comma goes
// before every row but the first, so {{300,"x",14}} yields
// {'anonymous_list':[{'points':300,'nick':'x','pid':14}]}, and an empty list yields
// {'anonymous_list':[]}.
std::string Channel(const std::vector<Entry>& entries) {
  std::string list;
  for (const Entry& e : entries) {
    // std::to_string prints every digit of the pid, so kRivalId and kTwinId reach the parser as
    // different numbers.
    list += std::string(list.empty() ? "" : ",") + "{'points':" + std::to_string(e.points) +
            ",'nick':'" + e.nick + "','pid':" + std::to_string(e.pid) + "}";
  }
  return "{'anonymous_list':[" + list + "]}";
}

// Two rows tie at the fewest points, 300, with kRivalId listed before 14. 950 is also below a
// thousand but higher, so 14 is the next choice once kRivalId is refused.
const std::vector<Entry> kChannel = {{1200, "风清扬", 11},
                                     {800, "任我行", 12},
                                     {300, "东方不败", kRivalId},
                                     {300, "林平之", 14},
                                     {950, "田伯光", 15}};

// The championship started, its window open from 11:50 to 12:50.
void Arm(ActivityFixture& a) {
  // By the gate cases, level 30 lets the run through and 51 locks it.
  a.SetFeature("与谁争锋", 30);
  a.Setting("自动与谁争锋", true);
  a.OpenWindow(12, 11, 50, 3600);
  // A window of 0 leaves the routine to work the window out from the clock; the gate cases show
  // 310 and -1 being kept as they are.
  a.S().events.championship.window = 0;
}

// The event's server: the player joins side 1, the channel holds `channel`, a challenge
// of a pid in `refusing` is refused, any other one starts a battle, which the player
// wins; with `end_in_battle` the event ends during that battle.
void Play(ActivityFixture& a, std::vector<Entry> channel, std::vector<int64_t> refusing = {},
          bool end_in_battle = true) {
  // PlayBattles supplies the battle's own replies; the lines after it add the event's.
  a.PlayBattles();
  a.f.game.Reply("Championship.Join", "Championship.Join", "{'championship_side':1}");
  a.f.game.Reply("Championship.Quick_channel", "Championship.Quick_channel", Channel(channel));
  // The same start text is sent as Battle.Start_battle after each accepted challenge.
  const std::string start = a.StartBattle();
  a.f.game.On(
      "Championship.Fight_player", [refusing, start](FakeGameServer& g, const ReceivedRequest& r) {
        // Read as a 64-bit integer so a pid above 2^53 is compared exactly against refusing.
        const int64_t pid = protocol::JsonMemberInt64(r.fields, "pid");
        const bool refused = std::find(refusing.begin(), refusing.end(), pid) != refusing.end();
        // A refused challenge gets status 1 and no battle; an accepted one gets status 0 followed
        // by the battle start.
        g.SendToClient(r.client, g.Frame("Championship.Fight_player",
                                         refused ? "{'status':1}" : "{'status':0}"));
        if (!refused) g.SendToClient(r.client, g.Frame("Battle.Start_battle", start));
      });
  a.f.game.Reply("Championship.Close_quick_channel", "Championship.Close_quick_channel", "{}");
  a.f.game.Reply("Championship.Leave", "Championship.Leave", "{}");
  if (end_in_battle) {
    // The points and end pushed here become the 1030 and win_side 1 the full run checks, and an
    // end arriving mid-battle is what makes the routine leave.
    a.f.game.On("Battle.Next_round", [](FakeGameServer& g, const ReceivedRequest&) {
      g.Push("Championship.Notify_points", "{'points':1030}");
      g.Push("Championship.Notify_end", "{'win_side':1}");
    });
  }
}

// Lists the pid of every Fight_player request in the order the server got them.
std::vector<int64_t> ChallengedPids(const ActivityFixture& a) {
  std::vector<int64_t> pids;
  for (const auto& r : a.f.game.requests()) {
    if (r.Key() == "Championship.Fight_player") {
      pids.push_back(protocol::JsonMemberInt64(r.fields, "pid"));
    }
  }
  return pids;
}

// A result of pid 0 with an empty nick means no opponent. 1000 is not below a thousand, so the
// second case finds none. In the twin case, had the refused pid been compared as a double, kTwinId
// would match it too and nothing would be chosen; the expected kTwinId shows the comparison is on
// whole integers.
TEST(ChooseChampionshipOpponent, FewestPointsBelowAThousandButNotTheLastRefused) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    int64_t last_refused;
    int64_t pid;
    const char* nick;
  };
  const Case cases[] = {
      {"the first of the fewest", kChannel, 0, kRivalId, "东方不败"},
      {"a thousand or more", {{1000, "风清扬", 11}, {1200, "任我行", 12}}, 0, 0, ""},
      {"the last refused is passed over", kChannel, kRivalId, 14, "林平之"},
      {"refused pids compare as whole numbers",
       {{300, "东方不败", kRivalId}, {300, "岳灵珊", kTwinId}},
       kRivalId,
       kTwinId,
       "岳灵珊"},
      {"an empty channel", {}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChampionshipOpponent o =
        ChooseChampionshipOpponent(Json(Channel(c.entries)), c.last_refused);
    EXPECT_EQ(o.pid, c.pid);
    EXPECT_EQ(o.nick, c.nick);
  }
}

// Each case closes one gate after Arm and Play, so the server is ready, yet it must get no request
// and no tagged line may be logged. window_after shows where each gate sits: feature and setting
// gates leave the window at 0, while the time cases store what the routine found. Going back 700 s
// gives 100, which puts the clock at 12:00, ten minutes into the window, with 11:50 then 100 s
// ahead. Going 3 h forward passes 12:50, hence -1.
TEST(RunChampionship, EachClosedGateSendsNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
  };
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("与谁争锋", 51); }, 0},
      {"locked under the other name",
       [](ActivityFixture& a) {
         a.DropFeature("与谁争锋");
         a.SetFeature("谁与争锋", 51);
       },
       0},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("与谁争锋"); }, 0},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动与谁争锋", false); }, 0},
      {"not yet begun", [](ActivityFixture& a) { a.S().events.championship.window = 310; }, 310},
      {"closed", [](ActivityFixture& a) { a.S().events.championship.window = -1; }, -1},
      {"no window today", [](ActivityFixture& a) { a.S().timers.server_clock += 3 * 3600; }, -1},
      {"the window opens in 100 s", [](ActivityFixture& a) { a.S().timers.server_clock -= 700; },
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, kChannel);
    c.close(a);
    RunChampionship(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[与谁争锋]"}).empty());
    EXPECT_EQ(a.S().events.championship.window, c.window_after);
  }
}

// The expected keys are built from the cases: Join once, then Quick_channel, Fight_player and
// Close_quick_channel for each challenge, then the one battle and Leave. With kRivalId refused,
// that makes two rounds, the second against 14 at the same 300 points.
TEST(RunChampionship, ChallengesTheFewestPointsFightsAndLeavesWhenTheEventEndsInTheBattle) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> name_row;
    std::vector<int64_t> refusing;
    std::vector<int64_t> challenged;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the row as the due test names it",
       [](ActivityFixture&) {},
       {},
       {kRivalId},
       {"[与谁争锋]加入", "[与谁争锋]加入成功", "[与谁争锋]挑战：东方不败",
        "[与谁争锋]发起挑战成功", "[与谁争锋]积分:1030", "[与谁争锋]结束", "[与谁争锋]退出"}},
      {"the row under its other name, the fewest refused",
       [](ActivityFixture& a) {
         a.DropFeature("与谁争锋");
         a.SetFeature("谁与争锋", 30);
       },
       {kRivalId},
       {kRivalId, 14},
       {"[与谁争锋]加入", "[与谁争锋]加入成功", "[与谁争锋]挑战：东方不败",
        "[与谁争锋]发起挑战失败", "[与谁争锋]挑战：林平之", "[与谁争锋]发起挑战成功",
        "[与谁争锋]积分:1030", "[与谁争锋]结束", "[与谁争锋]退出"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.name_row(a);
    Play(a, kChannel, c.refusing);
    // A battle left from an earlier call does not count.
    a.S().battle.start_info = Json(a.StartBattle());

    RunChampionship(a.s);

    std::vector<std::string> want = {"Championship.Join"};
    for (size_t i = 0; i < c.challenged.size(); ++i) {
      want.insert(want.end(), {"Championship.Quick_channel", "Championship.Fight_player",
                               "Championship.Close_quick_channel"});
    }
    want.insert(want.end(), {"Battle.Start_ready", "Battle.Next_round", "Championship.Leave"});
    EXPECT_EQ(a.Requests(), want);
    // Whole on the wire: the pid above 2^53 is not rounded to a neighbour.
    EXPECT_EQ(ChallengedPids(a), c.challenged);
    EXPECT_EQ(a.Lines({"[与谁争锋]"}), c.lines);
    // After the end, the block keeps the side joined, the winning side and the pushed points, and
    // the window is closed at -1.
    const session::ChampionshipBlock& b = a.S().events.championship;
    EXPECT_EQ(b.championship_side, 1);
    EXPECT_EQ(b.win_side, 1);
    EXPECT_EQ(b.window, -1);
    EXPECT_EQ(b.points, 1030);
    EXPECT_EQ(a.S().battle.status, 1);
    EXPECT_FALSE(protocol::JsonHasMember(a.S().battle.start_info, "attacker_player_ids"));
  }
}

// The window is cut to end at 12:05; with the clock at 12:00 that leaves 300 s, hence the bounds
// of 300 000 to 307 000 ms. Every row has a thousand points or more, so no one is challenged and
// the routine only polls the channel until the window closes. At about 5.6 s per poll, 300 s gives
// some 53 polls, tested as at least 45.
TEST(RunChampionship, WithoutAnEndNotificationItLeavesWhenTheWindowCloses) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Drops the window Arm opened so only the shorter one below applies.
  a.windows.clear();
  a.OpenWindow(12, 11, 50, 15 * 60);  // until 12:05
  Play(a, {{1000, "风清扬", 11}, {1200, "任我行", 12}});
  const int64_t before = a.Now();

  RunChampionship(a.s);

  EXPECT_GE(a.Now() - before, 300'000);
  EXPECT_LE(a.Now() - before, 307'000);
  const std::vector<std::string> keys = a.Requests();
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys.back(), "Championship.Leave");
  EXPECT_EQ(a.Count("Championship.Fight_player"), 0u);
  // A channel asked and closed about every 5.6 s.
  EXPECT_GE(a.Count("Championship.Quick_channel"), 45u);
  // Each poll opens and closes the channel, so the two counts must match.
  EXPECT_EQ(a.Count("Championship.Quick_channel"), a.Count("Championship.Close_quick_channel"));
  EXPECT_EQ(a.Lines({"[与谁争锋]"}),
            (std::vector<std::string>{"[与谁争锋]加入", "[与谁争锋]加入成功", "[与谁争锋]退出"}));
  EXPECT_EQ(a.S().events.championship.window, -1);
}

// Each case must end within 30 s of program time, with exactly the requests and lines listed. With
// Join unanswered, Play is never called, so no reply comes. When the link closes at the challenge,
// Close_quick_channel is never sent. When a new session replaces the current one at Start_ready,
// the routine stops before Next_round and Leave.
TEST(RunChampionship, EndsWithAtMostItsOwnLinesWhenJoiningFailsTheLinkGoesOrANewLoginComes) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> play;
    std::vector<std::string> requests;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Join unanswered", [](ActivityFixture&) {}, {"Championship.Join"}, {"[与谁争锋]加入"}},
      {"the link closes at the challenge",
       [](ActivityFixture& a) {
         Play(a, kChannel, {}, false);
         a.f.game.On("Championship.Fight_player",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       {"Championship.Join", "Championship.Quick_channel", "Championship.Fight_player"},
       {"[与谁争锋]加入", "[与谁争锋]加入成功", "[与谁争锋]挑战：东方不败",
        "[与谁争锋]发起挑战成功"}},
      {"a new login in the battle",
       [](ActivityFixture& a) {
         Play(a, kChannel, {}, false);
         a.f.game.On("Battle.Start_ready", [&a](FakeGameServer&, const ReceivedRequest&) {
           // ReplaceCurrentSession installs a copy as the current session, so the session the
           // routine holds is no longer the current one.
           session::ReplaceCurrentSession(session::CopySession(*a.s));
         });
       },
       {"Championship.Join", "Championship.Quick_channel", "Championship.Fight_player",
        "Championship.Close_quick_channel", "Battle.Start_ready"},
       {"[与谁争锋]加入", "[与谁争锋]加入成功", "[与谁争锋]挑战：东方不败",
        "[与谁争锋]发起挑战成功"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.play(a);
    // Holds its own reference so the routine's session stays alive after the current one is
    // replaced.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    const int64_t before = a.Now();
    RunChampionship(routine_session);
    EXPECT_LT(a.Now() - before, 30'000);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.Lines({"[与谁争锋]"}), c.lines);
  }
}

}  // namespace
}  // namespace events
