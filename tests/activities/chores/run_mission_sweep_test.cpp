/*
 * Checks RunMissionSweep: its gates, the choice of mission among the MissionList rows the player
 * has passed, the sweep count drawn from stamina, and how it waits out a running sweep or stops
 * it. Arm builds four missions, sets stamina 20 with start 20 and reserve 5, plays the town, and
 * answers Raid.Start and Raid.Stop. The tests read the requests and their fields, the prefixed
 * lines, timers.sweep_countdown and the fixture clock through a.Now(). Several tests close the
 * link at Raid.Start so that the run ends without waiting the sweep out.
 */
#include "activities/chores/run_mission_sweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "session/settings_access.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A MissionList row: town, key, name, kind.
std::string Mission(int id, int town, int key, const std::string& name, int kind) {
  // The row holds id, town, key and name, then six zeros, with kind as the eleventh member.
  return "'" + std::to_string(id) + "':[" + std::to_string(id) + "," + std::to_string(town) + "," +
         std::to_string(key) + ",'" + name + "',0,0,0,0,0,0," + std::to_string(kind) + "]";
}

// Passed up to key 20: 黄巾之乱 (town 7) and 赤壁之战 (town 5) are open, 官渡之战 is not,
// 演武 is open but not of the kind chosen by itself. Stamina 20, start 20, reserve 5.
void Arm(ChoresFixture& a) {
  a.SetFeature("扫荡关卡", 30);
  a.Setting("自动城市副本扫荡", true);
  session::SetSettingInt(a.S().settings, "城市副本开始体力", 20);
  session::SetSettingInt(a.S().settings, "城市副本预留体力", 5);
  a.S().player.mission_passed_max_key = 20;
  a.S().player.physical = 20;
  // Against a passed key of 20, keys 10 and 20 open 101 and 102, and key 25 keeps 103 closed.
  // Mission 104 at key 15 is open but of kind 2.
  a.Table("MissionList", "{" + Mission(101, 7, 10, "黄巾之乱", 1) + "," +
                             Mission(102, 5, 20, "赤壁之战", 1) + "," +
                             Mission(103, 5, 25, "官渡之战", 1) + "," +
                             Mission(104, 7, 15, "演武", 2) + "}");
  a.PlayTown();
  a.Answer("Raid.Start", "{}");
  a.Answer("Raid.Stop", "{}");
}

// Sets the start time to 22:00 and the machine's clock to an hour and minute of kNoon's
// day.
void LocalTime(ChoresFixture& a, int hour, int minute) {
  // The start time only counts once the timing setting is switched on, as in the "before the set
  // time" case and TheSetTimeOfDayOpensIt.
  session::SetSettingText(a.S().settings, "城市副本时间", "22:00");
  a.LocalTime(hour, minute);
}

TEST(RunMissionSweep, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"feature locked", [](ChoresFixture& a) { a.SetFeature("扫荡关卡", 51); }},
      {"a timed event due",
       [](ChoresFixture& a) {
         a.SetFeature("剑气之争", 30);
         a.Setting("自动剑气之争", true);
         a.S().events.camp.window = 0;
       }},
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动城市副本扫荡", false); }},
      {"a sweep running", [](ChoresFixture& a) { a.S().timers.sweep_countdown = 10; }},
      {"before the set time",
       [](ChoresFixture& a) {
         a.Setting("城市副本定时", true);
         // 21:59 is one minute short of the 22:00 start, so the timed gate stays shut.
         // TheSetTimeOfDayOpensIt shows that 22:00 itself opens it.
         LocalTime(a, 21, 59);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.close(a);
    RunMissionSweep(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// Trace: the highest open kind-1 mission is 102, at key 20 in town 5, so the run enters town 5 and
// starts it. Stamina 20 less reserve 5 leaves 15, which gives 3 sweeps. The logged time of
// 00:01:30 is 30 s per sweep, and the fixture clock moves at least 90 000 ms before the countdown
// returns to 0.
TEST(RunMissionSweep, SweepsTheHighestOpenMissionAndWaitsItOut) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  const int64_t before = a.Now();

  RunMissionSweep(a.s);

  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Town.Enter", "Raid.Start"}));
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), std::vector<int64_t>{5});
  EXPECT_EQ(a.Values("Raid.Start", "mission_id"), std::vector<int64_t>{102});
  EXPECT_EQ(a.Values("Raid.Start", "round"), std::vector<int64_t>{3});
  EXPECT_EQ(a.Lines({"[城市副本]", "[关卡副本]", "[扫荡]"}),
            (std::vector<std::string>{"[城市副本]扫荡副本：赤壁之战", "[扫荡]开始",
                                      "[城市副本]副本扫荡时间：00:01:30"}));
  EXPECT_EQ(a.S().timers.sweep_countdown, 0);
  EXPECT_GE(a.Now() - before, 90'000);
}

TEST(RunMissionSweep, TheStaminaAboveTheReserveGivesTheSweeps) {
  struct Case {
    const char* name;
    int physical, extra, start, reserve;
    int sweeps;  // 0: none
  };
  // Each case follows one rule: sweeps are (stamina + extra - reserve) / 5, and nothing is swept
  // below the start or when stamina totals less than 5. So 20 - 5 = 15 gives 3, and 15 + 10 - 5 =
  // 20 gives 4. Then 9 - 5 = 4 gives 0, while 10 - 5 = 5 gives 1. At 19 against a start of 20,
  // nothing is swept although 19 would give 3. Two billion is capped at 32767.
  const Case cases[] = {
      {"20 with start 20 and reserve 5", 20, 0, 20, 5, 3},
      {"extra stamina counts", 15, 10, 20, 5, 4},
      {"9 with start 5 and reserve 5", 9, 0, 5, 5, 0},
      {"10 with start 5 and reserve 5", 10, 0, 5, 5, 1},
      {"4 whatever the settings", 4, 0, 0, 0, 0},
      {"below the start", 19, 0, 20, 0, 0},
      {"more sweeps than a request carries", 2'000'000'000, 0, 20, 5, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().player.physical = c.physical;
    a.S().player.extra_physical = c.extra;
    session::SetSettingInt(a.S().settings, "城市副本开始体力", c.start);
    session::SetSettingInt(a.S().settings, "城市副本预留体力", c.reserve);
    // Not waited out here: the link closes once the sweep has started.
    a.f.game.On("Raid.Start", [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
    RunMissionSweep(a.s);
    EXPECT_EQ(a.Values("Raid.Start", "round"),
              c.sweeps ? std::vector<int64_t>{c.sweeps} : std::vector<int64_t>{});
  }
}

// The 扫荡城市副本 setting names a mission id. When that mission is not open (103 at key 25) or has no
// row (999), the run falls back to the highest open mission and writes the fallback line first.
TEST(RunMissionSweep, TheChosenMissionWhenOpenElseTheHighestWithALine) {
  struct Case {
    const char* name;
    int chosen;
    int64_t mission;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"an open chosen mission", 101, 101, {"[城市副本]扫荡副本：黄巾之乱"}},
      {"a chosen mission not yet passed",
       103,
       102,
       {"[关卡副本]指定副本未通关，将选最高副本", "[城市副本]扫荡副本：赤壁之战"}},
      {"a chosen mission the tables lack",
       999,
       102,
       {"[关卡副本]指定副本未通关，将选最高副本", "[城市副本]扫荡副本：赤壁之战"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    session::SetSettingInt(a.S().settings, "扫荡城市副本", c.chosen);
    a.f.game.On("Raid.Start", [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
    RunMissionSweep(a.s);
    EXPECT_EQ(a.Values("Raid.Start", "mission_id"), std::vector<int64_t>{c.mission});
    EXPECT_EQ(a.Lines({"[城市副本]扫荡副本", "[关卡副本]"}), c.lines);
  }
}

TEST(RunMissionSweep, NoOpenMissionOfTheKindSweepsNothing) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Key 9 is below every mission's key, so nothing is open, and the run sends nothing and logs
  // nothing.
  a.S().player.mission_passed_max_key = 9;
  RunMissionSweep(a.s);
  EXPECT_TRUE(a.Requests().empty());
  EXPECT_TRUE(a.Lines({"[城市副本]", "[关卡副本]"}).empty());
}

TEST(RunMissionSweep, TheSetTimeOfDayOpensIt) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("城市副本定时", true);
  LocalTime(a, 22, 0);
  a.f.game.On("Raid.Start", [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  RunMissionSweep(a.s);
  EXPECT_EQ(a.Count("Raid.Start"), 1u);
}

// No Arm here, so nothing answers Raid.Start. The player already stands in town 5, so no
// Town.Enter is sent. The unanswered start leaves the countdown at 0 and writes no time line.
TEST(RunMissionSweep, AnUnansweredStartSetsNoCountdown) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  a.SetFeature("扫荡关卡", 30);
  a.Setting("自动城市副本扫荡", true);
  a.S().player.mission_passed_max_key = 20;
  a.S().player.physical = 20;
  a.S().player.town_id = 5;
  a.Table("MissionList", "{" + Mission(102, 5, 20, "赤壁之战", 1) + "}");
  RunMissionSweep(a.s);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Raid.Start"});
  EXPECT_EQ(a.S().timers.sweep_countdown, 0);
  EXPECT_TRUE(a.Lines({"[城市副本]副本扫荡时间"}).empty());
}

// The window of 100 lets the sweep start. The handler drops it to 0 at Raid.Start, so the event
// falls due during the wait. The run then sends Raid.Stop and enters town 5 again, all well inside
// the 90 s the three sweeps would take.
TEST(RunMissionSweep, ATimedEventDueDuringTheSweepStopsIt) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.SetFeature("剑气之争", 30);
  a.Setting("自动剑气之争", true);
  a.S().events.camp.window = 100;
  a.f.game.On("Raid.Start",
              [&a](FakeGameServer&, const ReceivedRequest&) { a.S().events.camp.window = 0; });
  const int64_t before = a.Now();

  RunMissionSweep(a.s);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Town.Enter", "Raid.Start", "Raid.Stop", "Town.Enter"}));
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{5, 5}));
  EXPECT_EQ(a.S().timers.sweep_countdown, 0);
  EXPECT_LT(a.Now() - before, 30'000);
}

// A state of 2 (the user's stop) or 4 (link lost), set right after the start, ends the wait early.
// No Raid.Stop follows in either case.
TEST(RunMissionSweep, TheUsersStopOrALostLinkEndsTheWait) {
  struct Case {
    const char* name;
    int state_after_start;
  };
  for (const Case& c : {Case{"停止挂机", 2}, Case{"link lost", 4}}) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.f.game.On("Raid.Start", [&a, &c](FakeGameServer&, const ReceivedRequest&) {
      a.S().state = c.state_after_start;
    });
    const int64_t before = a.Now();

    RunMissionSweep(a.s);

    // Three sweeps would hold the pass 90 s.
    EXPECT_LT(a.Now() - before, 5'000);
    EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Town.Enter", "Raid.Start"}));
  }
}

}  // namespace
}  // namespace chores
