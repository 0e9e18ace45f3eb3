/*
 * Tests ExecuteCityMission and the mission table lookups on a QuestFixture. PlayMissions answers
 * the town's mission list and the mission's maps and fights. Each test checks the requests, the
 * ids sent, the log lines, defeat records or the time passed on the fake clock. Cases cover
 * choosing the target, refusing blocked missions, sweeps waited out or cut short, three losses
 * recorded as a defeat, and sessions that end mid-run.
 */
#include "activities/combat/execute_city_mission.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activities/combat/mission_lookups.h"
#include "activities/combat/quest_fixture.h"
#include "engine/second_tick.h"
#include "platform/clock.h"

namespace combat {
namespace {

using testing::QuestFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// `a` is taken by value, so the joined list is returned without touching the caller's vector.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ExecuteCityMission, EntersTheMissionAndWorksThroughItsMaps) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  a.PlayMissions();
  int32_t entered = 0;

  // Returns 1 when the mission is cleared, and writes the mission actually entered through the
  // last argument.
  EXPECT_EQ(ExecuteCityMission(a.S(), 102, 0, false, &entered), 1);

  EXPECT_EQ(a.Requests(),
            Concat({"Town.Enter", "Mission.Get_mission_info"}, QuestFixture::Cleared()));
  EXPECT_EQ(entered, 102);
  // The town is entered once before the mission and once again on leaving it.
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{7, 7}));
  EXPECT_EQ(a.Values("Mission.Get_mission_info", "town_id"), std::vector<int64_t>{7});
  EXPECT_EQ(a.Values("Mission.Enter", "mission_id"), std::vector<int64_t>{102});
  EXPECT_EQ(a.Values("Mission.Take_treasure_coins", "coins"), std::vector<int64_t>{100});
  // Key 5 marks boxes 1 and 3 as taken; the row of order 0 is no box.
  EXPECT_EQ(a.Values("Mission.Take_treasure_box", "order"), (std::vector<int64_t>{2, 4}));
  EXPECT_EQ(a.Values("Mission.Take_misc", "misc_id"), std::vector<int64_t>{601});
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), std::vector<int64_t>{701});
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"), std::vector<int64_t>{1});
  EXPECT_EQ(a.Lines({"[城市副本]", "[关卡副本]"}),
            (std::vector<std::string>{"[城市副本]进入副本:洛阳地宫", "[城市副本]采集地上杂物:草药",
                                      "[城市副本]挑战:山贼头目", "[关卡副本]获得:3星;500铜钱;"}));
}

// The town key decides whether an out-of-reach mission may replace the opened one; when it does, a
// debug line names the asked and actual missions.
TEST(ExecuteCityMission, TheTargetIsChosenByTheKeysAndByTheTownsList) {
  struct Case {
    const char* name;
    int32_t mission;
    std::vector<int> listed;
    int32_t town_key;
    int64_t entered;
    std::vector<std::string> debug;
  };
  const Case cases[] = {
      {"passed", 101, std::vector<int>{101, 102}, 1, 101, {}},
      {"open", 102, std::vector<int>{101, 102}, 1, 102, {}},
      // Out of reach: the opened one is run, or, listed with the asked one next to it and
      // the asked town reached by the town key, the asked one in its place.
      {"out of reach, its town not reached", 103, {101, 102}, 1, 102, {}},
      {"out of reach, its town reached",
       103,
       {101, 102},
       2,
       103,
       {"[调试]副本MID:103,实际MID:102;Open:2,Pass:1"}},
      {"an empty list: the town's first", 102, {}, 1, 100, {}},
      {"neither listed: the one after the list's last", 103, {100}, 1, 101, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    a.S().player.town_key = c.town_key;
    a.PlayMissions(c.listed);
    int32_t entered = 0;
    ExecuteCityMission(a.S(), c.mission, 0, false, &entered);
    EXPECT_EQ(entered, c.entered);
    // Only the first entry is checked: it is the mission chosen.
    EXPECT_EQ(a.Values("Mission.Enter", "mission_id").front(), c.entered);
    EXPECT_EQ(a.Lines({"[调试]"}), c.debug);
  }
}

TEST(ExecuteCityMission, NothingIsRunWhenTheListIsMissingOrAMissionBlockedOrWithoutARow) {
  struct Case {
    const char* name;
    int32_t mission;
    std::optional<std::vector<int>> listed;
    std::function<void(QuestFixture&)> set;
    std::vector<std::string> requests;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the town's list unanswered",
       102,
       std::nullopt,
       [](QuestFixture&) {},
       {"Town.Enter", "Mission.Get_mission_info"},
       {"[城市副本]获取副本信息失败"}},
      {"a passed mission blocked",
       101,
       std::vector<int>{101, 102},
       [](QuestFixture& a) {
         // A record of fight power 1000 for mission 101 blocks it when the current power is still
         // 1000, so nothing is sent at all.
         a.S().defeats = {{1, 701, 1000, 101}};
       },
       {},
       {}},
      {"the target blocked after the list",
       102,
       std::vector<int>{},
       [](QuestFixture& a) {
         a.S().defeats = {{1, 701, 1000, 100}};
       },
       {"Town.Enter", "Mission.Get_mission_info"},
       {}},
      {"a mission without a row", 999, std::vector<int>{101, 102}, [](QuestFixture&) {}, {}, {}},
      {"a sweep running",
       102,
       std::vector<int>{101, 102},
       [](QuestFixture& a) { a.S().timers.sweep_countdown = 5; },
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    a.PlayMissions(c.listed);
    // Fight power equal to the records' power, so no growth lifts a block.
    a.S().player.fight_power = 1000;
    c.set(a);
    EXPECT_EQ(ExecuteCityMission(a.S(), c.mission, 0, false), 0);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.Lines({"[城市副本]"}), c.lines);
  }
}

TEST(ExecuteCityMission, TheSweepCountIsCappedByStaminaAndWaitedOut) {
  struct Case {
    int32_t physical;
    int64_t round;
    const char* line;
    int64_t seconds;
  };
  // Stamina caps the asked 5 rounds: 12 stamina gives 2 rounds and a 60 s wait, while 4 gives 0
  // rounds and no wait.
  for (const Case& c : {Case{12, 2, "[城市副本]开始扫荡：洛阳地宫x2次", 60},
                        Case{4, 0, "[城市副本]开始扫荡：洛阳地宫x0次", 0}}) {
    SCOPED_TRACE(c.physical);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    a.PlayMissions();
    a.S().player.physical = c.physical;
    const int64_t before = a.Now();

    // A sweep returns 0, not a clear.
    EXPECT_EQ(ExecuteCityMission(a.S(), 102, 5, true), 0);

    EXPECT_EQ(a.Requests(),
              (std::vector<std::string>{"Town.Enter", "Mission.Get_mission_info", "Raid.Start"}));
    EXPECT_EQ(a.Values("Raid.Start", "round"), std::vector<int64_t>{c.round});
    EXPECT_EQ(a.Values("Raid.Start", "mission_id"), std::vector<int64_t>{102});
    EXPECT_EQ(a.Lines({"[城市副本]"}),
              (std::vector<std::string>{
                  c.line, "[城市副本]副本扫荡时间：" + engine::ConvertClockText(c.seconds)}));
    // The clock must pass the whole sweep time and less than 3 s more.
    EXPECT_GE(a.Now() - before, c.seconds * 1000);
    EXPECT_LT(a.Now() - before, c.seconds * 1000 + 3000);
    EXPECT_EQ(a.S().timers.sweep_countdown, 0);
  }
}

TEST(ExecuteCityMission, ADueEventMidSweepStopsItAndReentersTheTown) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  a.PlayMissions();
  a.DueEvent();
  a.S().events.guild_school.window = 100;
  // After 20 s the event becomes due, and the sweep is stopped with Raid.Stop before the town is
  // entered again.
  platform::ProgramTimer due(a.f.clock, [&a] { a.S().events.guild_school.window = 0; });
  due.Start(20'000);
  const int64_t before = a.Now();

  EXPECT_EQ(ExecuteCityMission(a.S(), 102, 2, true), 0);
  due.Stop();

  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Town.Enter", "Mission.Get_mission_info",
                                                    "Raid.Start", "Raid.Stop", "Town.Enter"}));
  EXPECT_LT(a.Now() - before, 25'000);
  EXPECT_EQ(a.S().timers.sweep_countdown, 0);
}

TEST(ExecuteCityMission, TheSweepWaitEndsOnTheUsersStopALostLinkOrANewLogin) {
  struct Case {
    const char* name;
    std::function<void(QuestFixture&)> end;
  };
  // State 2 stands for the user's stop; the session endings are added after it.
  std::vector<Case> cases = {{"停止挂机", [](QuestFixture& a) { a.S().state = 2; }}};
  for (const auto& ending : activities::testing::SessionEndings()) {
    cases.push_back({ending.name, [&ending](QuestFixture& a) { ending.end(a); }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    a.PlayMissions();
    // Awards of a sweep that is not over push the countdown further.
    a.f.game.On("Raid.Start", [](FakeGameServer& g, const ReceivedRequest&) {
      // Two seconds in, the server pushes awards with is_end 0 and next_trigger 600.
      g.SendLater(2000, g.Frame("Notify.Raid_get_awards",
                                "{'mission_id':102,'awards':[],'bag_is_full':0,'is_end':0,"
                                "'next_trigger':600}"));
    });
    // The ending comes at 10 s, well inside the pushed 600 s.
    platform::ProgramTimer ender(a.f.clock, [&a, &c] { c.end(a); });
    ender.Start(10'000);
    const int64_t before = a.Now();

    EXPECT_EQ(ExecuteCityMission(a.S(), 102, 2, true), 0);
    ender.Stop();

    EXPECT_LT(a.Now() - before, 12'000);
    // The pushed awards had put the sweep's end ten minutes off.
    EXPECT_GT(a.S().timers.sweep_countdown, 500);
    // Nothing is sent after the wait ends, not even Raid.Stop or Town.Enter.
    EXPECT_EQ(a.Requests().back(), "Raid.Start");
  }
}

TEST(ExecuteCityMission, ThreeLossesRecordTheDefeatAndLeaveTheMission) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  // Every fight is answered as lost (status 2).
  a.PlayMissions(std::vector<int>{101, 102}, 2);
  a.S().player.fight_power = 4321;

  EXPECT_EQ(ExecuteCityMission(a.S(), 102, 0, false), 0);

  EXPECT_EQ(a.Count("Battle.Start_battle"), 3u);
  EXPECT_EQ(a.Lines({"[城市副本]挑战"}), std::vector<std::string>(3, "[城市副本]挑战:山贼头目"));
  // The record holds kind 1, battle 701, the fight power at the loss and the mission.
  EXPECT_EQ(a.S().defeats.back(), (session::DefeatRecord{1, 701, 4321, 102}));
  EXPECT_EQ(a.Requests().back(), "Town.Enter");
  EXPECT_EQ(a.Count("Mission.Get_awards"), 0u);
  // The mission stays blocked until the fight power grows by 5 %.
  a.f.game.ForgetRecords();
  EXPECT_EQ(ExecuteCityMission(a.S(), 102, 0, false), 0);
  EXPECT_EQ(a.Count("Mission.Enter"), 0u);
}

// Only the log line needs the role's row: the enemy left standing would leave the
// mission uncleared while the caller heard it cleared.
TEST(ExecuteCityMission, AnEnemyWhoseRoleHasNoRowIsFoughtAllTheSame) {
  struct Case {
    const char* name;
    int status;
    int result;
    size_t fights;
  };
  // A won fight clears the mission after one battle; a lost one is retried up to three battles.
  for (const Case& c : {Case{"won: cleared", 1, 1, 1}, Case{"lost: not cleared", 2, 0, 3}}) {
    SCOPED_TRACE(c.name);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    a.Table("EnemyRoleList", "{}");
    a.PlayMissions(std::vector<int>{101, 102}, c.status);

    EXPECT_EQ(ExecuteCityMission(a.S(), 102, 0, false), c.result);

    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), std::vector<int64_t>(c.fights, 701));
    // Without the role's row the log line shows 0 in place of the enemy's name.
    EXPECT_EQ(a.Lines({"[城市副本]挑战"}), std::vector<std::string>(c.fights, "[城市副本]挑战:0"));
    EXPECT_EQ(a.Count("Mission.Get_awards"), c.result == 1 ? 1u : 0u);
  }
}

TEST(ExecuteCityMission, AMissionWithoutMapsTakesItsAwardsAtOnce) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  // With an empty map table the mission goes straight from entry to its stars and awards.
  a.Table("MissionMapList", "{}");
  a.PlayMissions();

  EXPECT_EQ(ExecuteCityMission(a.S(), 102, 0, false), 1);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Town.Enter", "Mission.Get_mission_info", "Mission.Enter",
                                      "Mission.Get_star", "Mission.Get_awards",
                                      "Mission.Take_awards", "Town.Enter"}));
}

TEST(ExecuteCityMission, ANewSectionEntersTheMissionAgain) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  // The third field reads 1, 2, 2: two sections, so the mission is entered and its stars read
  // twice.
  a.Table("MissionMapList", "{'1001':[1001,102,1],'1002':[1002,102,2],'1003':[1003,102,2]}");
  a.PlayMissions();
  ExecuteCityMission(a.S(), 102, 0, false);
  EXPECT_EQ(a.Count("Mission.Enter"), 2u);
  EXPECT_EQ(a.Count("Mission.Get_star"), 2u);
}

TEST(ExecuteCityMission, ALinkClosedInTheMissionEndsItQuietly) {
  for (const auto& ending : activities::testing::SessionEndings()) {
    SCOPED_TRACE(ending.name);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    a.PlayMissions();
    // The session ends on the first map's misc pickup, so no fight is started.
    a.f.game.On("Mission.Take_misc",
                [&a, &ending](FakeGameServer&, const ReceivedRequest&) { ending.end(a); });
    EXPECT_EQ(ExecuteCityMission(a.S(), 102, 0, false), 0);
    EXPECT_EQ(a.Requests().back(), "Mission.Take_misc");
    EXPECT_TRUE(a.Lines({"[城市副本]挑战"}).empty());
  }
}

TEST(MissionLookups, TreasureBoxesReadTheBitsOfThe32BitKey) {
  struct Case {
    int64_t key;
    int64_t order;
    bool taken;
  };
  // Key 5 has bits 0 and 2 set, so boxes 1 and 3 are taken; order 0 maps to no bit, and order 32
  // reads the top bit of the 32-bit key.
  const Case cases[] = {
      {5, 1, true},
      {5, 2, false},
      {5, 3, true},
      {5, 4, false},
      {5, 0, false},
      {-1, 32, true},
      {0x80000000LL, 32, true},
      // Beyond the key's width a bit reads as 0: the box is taken again.
      {-1, 33, false},
      {-1, 70, false},
      {5, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.order));
    EXPECT_EQ(TreasureBoxTaken(c.key, c.order), c.taken);
  }
}

TEST(MissionLookups, ABoxOfOrder70IsTakenFromAFullKey) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  a.Table("MissionTreasureBoxList", "{'1':[1,501,1],'2':[2,501,70]}");
  a.PlayMissions();
  // Key -1 marks boxes 1 to 32 taken but not box 70, and zero coins left sends no coin request.
  a.Answer("Mission.Get_treasure_state", "{'key':-1,'left_coins':0}");
  ExecuteCityMission(a.S(), 102, 0, false);
  EXPECT_EQ(a.Values("Mission.Take_treasure_box", "order"), std::vector<int64_t>{70});
  EXPECT_EQ(a.Count("Mission.Take_treasure_coins"), 0u);
}

TEST(MissionLookups, TheMissionTablesAreReadInTheirOrder) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  // ClassifyMission gives 1 for 100 and 2 for 102, and 0 both for 103 and for an id with no row.
  EXPECT_EQ(ClassifyMission(a.S(), 100), 1);
  EXPECT_EQ(ClassifyMission(a.S(), 102), 2);
  EXPECT_EQ(ClassifyMission(a.S(), 103), 0);
  EXPECT_EQ(ClassifyMission(a.S(), 999), 0);
  EXPECT_EQ(FindFirstMissionOfTown(8), 103);
  EXPECT_EQ(FindFirstMissionOfTown(9), 0);
  EXPECT_EQ(FindNextMission(101), 102);
  EXPECT_EQ(FindNextMission(103), 0);
  EXPECT_EQ(FindMapTreasure(1001), 501);
  EXPECT_EQ(FindMapTreasure(1002), 0);
  a.Table("MissionEnemyList",
          "{'701':[701,1001,0,0,801],'702':[702,1002,0,0,801],"
          "'703':[703,1002,0,0,802],'704':[704,1011,0,0,801]}");
  // Two of the three rows for role 801 are counted for mission 102.
  EXPECT_EQ(CountMissionEnemies(102, 801), 2);
  EXPECT_EQ(CountMissionEnemies(102, 803), 0);
  // The 21-field row pairs item 9001 with field 14, item 9002 with field 17 and item 9003 with
  // field 20.
  a.Table("MissionList", "{'102':" +
                             session::Row(21, {{0, "102"},
                                               {12, "9001"},
                                               {14, "2"},
                                               {15, "9002"},
                                               {17, "3"},
                                               {18, "9003"},
                                               {20, "1"}}) +
                             "}");
  EXPECT_EQ(MissionDropsPerRun(102, 9001), 2);
  EXPECT_EQ(MissionDropsPerRun(102, 9002), 3);
  EXPECT_EQ(MissionDropsPerRun(102, 9003), 1);
  // An item not in the row still yields 4, while a mission without a row yields 0.
  EXPECT_EQ(MissionDropsPerRun(102, 9004), 4);
  EXPECT_EQ(MissionDropsPerRun(103, 9001), 0);
}

}  // namespace
}  // namespace combat
