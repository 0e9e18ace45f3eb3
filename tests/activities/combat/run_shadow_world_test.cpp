/*
 * Drives RunShadowWorld, the automatic shadow-world routine, against a fake game server and checks
 * the requests it sends, the log lines it writes and what it leaves in the session. Each test
 * builds a fresh StageFixture, opens the gates with Arm, scripts the server with Play or with its
 * own handlers, runs the routine once and compares the recorded request keys. Play keeps a shared
 * count of entries used that fights and quick cleans raise, so each mission list reports the
 * server's view of the entries left. Arm sets ghost_done to 1, so a run that reaches its end step
 * shows by that flag dropping to 0.
 */
#include "activities/combat/run_shadow_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/combat/ghost_mission_battle.h"
#include "activities/combat/stage_fixture.h"
#include "session/settings_access.h"

namespace combat {
namespace {

using testing::StageFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Builds one mission record in the server's single-quoted form. Together with the player's level,
// the schedule and `won` (is_win_shadow_source) decide between a fight, a clean and a quick clean
// in the tests below.
std::string Mission(int town, int schedule, int won) {
  return "{'town_id':" + std::to_string(town) + ",'mission_schedule':" + std::to_string(schedule) +
         ",'is_win_shadow_source':" + std::to_string(won) + "}";
}

// Opens every gate the routine checks: the feature at 30, the setting on, `entries` local entries,
// 50,000 coins and ghost_done at 1. The enemy rows read as battle id, a zero, town and kind, so
// town 4 kind 0 is 7001, town 5 kind 1 is 7003, and town 8 kinds 0 and 1 are 7004 and 7005. Row 6
// names town 9, which no mission uses.
void Arm(StageFixture& a, int entries) {
  a.SetFeature("影界", 30);
  a.Setting("自动影界", true);
  a.S().counters.ghost_mission_times = entries;
  a.S().player.coins = 50'000;
  a.S().run_state.ghost_done = 1;
  a.SetTown(4, "扬州", 100, 100);
  a.SetTown(5, "金陵", 100, 100);
  a.SetTown(8, "大理", 100, 100);
  a.Table("GhostMissionEnemyList",
          "{'1':[7001,0,4,0],'2':[7002,0,5,0],'3':[7003,0,5,1],'4':[7004,0,8,0],'5':[7005,0,8,1],"
          "'6':[7006,0,9,0]}");
  // Ghost 501 is what every clean and quick clean hands out, and its name appears in the log lines
  // the tests expect.
  a.Table("GhostList", "{'501':" + session::Row(18, {{1, "'甲'"}}) + "}");
}

// The server's missions (single-quoted JSON records), with `entries` entries left that
// every fight and quick clean uses up.
void Play(StageFixture& a, const std::string& missions, int entries) {
  // Starts at 3 minus the local entries, so with 3 entries the server reports 0 used. It is shared
  // with the handlers below, so each fight or quick clean raises the count the next list reports.
  auto used = std::make_shared<int>(3 - entries);
  a.f.game.On("Ghost.Get_ghost_mission_list", [used, missions](FakeGameServer& g,
                                                               const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Ghost.Get_ghost_mission_list",
                                     "{'enter_ghost_mission_num':" + std::to_string(*used) +
                                         ",'ghost_missions':[" + missions + "]}"));
  });
  // Only battle starts and quick cleans use an entry. A plain clean does not, so a cleaning turn
  // leaves the server's count where it was.
  for (const char* used_by : {"Battle.Start_battle", "Ghost.Quick_clean"}) {
    a.f.game.On(used_by, [used](FakeGameServer&, const ReceivedRequest&) { ++*used; });
  }
  // Every fight started here ends with status 2.
  a.Answer("Battle.Start_battle", a.StartBattle());
  a.Battles(2);
  a.PlayTown();
  a.Answer("Ghost.Enter", "{}");
  // Each clean round answers three crystals and a draw of ghost 501. These produce the
  // "[影界]净化获得水晶X3" and "[影界]获得:甲" lines that a full clean logs five times.
  a.Answer("Ghost.Clean", "{'result':0,'crystal_num':3}");
  a.Answer("Ghost.Get_ghost", "{'ghost_id':501,'pos':3}");
  a.Answer("Ghost.Quick_clean", "{'crystal_num':2,'ghosts':[{'ghost_id':501}]}");
  // The single ghost listed here is why runs that reach the end step leave ghost_value at 1.
  a.Answer("Ghost.Get_all_ghost", "{'ghosts':[{'ghost_id':501,'pos':3,'level':1}]}");
}

// The request keys of one full clean: leave the town, enter the map, five rounds of clean and
// ghost draw, then enter the town again.
std::vector<std::string> Cleans() {
  std::vector<std::string> r = {"Town.Leave", "Ghost.Enter"};
  for (int i = 0; i < 5; ++i) r.insert(r.end(), {"Ghost.Clean", "Ghost.Get_ghost"});
  r.push_back("Town.Enter");
  return r;
}

// Each case closes one gate, or leaves no entries, and expects no request at all. A bag value of
// 24 counts as full, and the locked case raises the feature from 30 to 51. Only the paid-entry
// case with more than 1,000 coins gets past the gate; exactly 1,000 still fails.
TEST(RunShadowWorld, TheGateWantsEntriesOrCoinsForThePaidOnes) {
  struct Case {
    const char* name;
    int entries;
    std::function<void(StageFixture&)> set;
    bool runs;
  };
  const Case cases[] = {
      {"loop off", 3, [](StageFixture& a) { a.S().state = 2; }, false},
      {"locked", 3, [](StageFixture& a) { a.SetFeature("影界", 51); }, false},
      {"a timed event due", 3, [](StageFixture& a) { a.DueEvent(); }, false},
      {"setting off", 3, [](StageFixture& a) { a.Setting("自动影界", false); }, false},
      {"the bag full", 3, [](StageFixture& a) { a.S().player.ghost_value = 24; }, false},
      {"0 entries", 0, [](StageFixture&) {}, false},
      {"0 entries, 加2次, 1,000 coins", 0,
       [](StageFixture& a) {
         a.Setting("影界加2次", true);
         a.S().player.coins = 1000;
       },
       false},
      {"0 entries, 加2次, 1,001 coins", 0,
       [](StageFixture& a) {
         a.Setting("影界加2次", true);
         a.S().player.coins = 1001;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.entries);
    // Play gets the case's entry count, so the server's used count (3 - entries) agrees with the
    // local one.
    Play(a, Mission(8, 100, 0), c.entries);
    // Applied after Arm and Play, so the case's change overrides their defaults.
    c.set(a);
    RunShadowWorld(a.s);
    if (!c.runs) {
      EXPECT_TRUE(a.f.game.RequestKeys().empty());
      continue;
    }
    // Below 10,000 coins no entry is bought: the first turn already stops.
    EXPECT_EQ(a.Requests(),
              (std::vector<std::string>{"Ghost.Get_ghost_mission_list", "Ghost.Get_all_ghost"}));
    // Reaching Get_all_ghost is the end step, which clears the flag that Arm set to 1.
    EXPECT_EQ(a.S().run_state.ghost_done, 0);
  }
}

// With 50,000 coins, the paid setting adds two turns to the three daily entries. A mission list is
// asked for before each fight and once more at the end, hence fights + 1 lists. The local count
// runs past zero by the paid turns: 3 - 5 = -2.
TEST(RunShadowWorld, TheTurnsAreTheEntriesPlusTwoPaidWhileCoinsLast) {
  struct Case {
    const char* name;
    bool paid;
    int64_t coins;
    size_t fights;
  };
  const Case cases[] = {
      {"3 entries", false, 50'000, 3},
      {"3 entries + 2", true, 50'000, 5},
      // The third turn finds one entry left, below its number, and stops.
      {"3 entries + 2, below 10,000 coins", true, 9'999, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 3);
    a.Setting("影界加2次", c.paid);
    a.S().player.coins = c.coins;
    Play(a, Mission(8, 100, 0), 3);
    RunShadowWorld(a.s);
    EXPECT_EQ(a.Count("Battle.Start_battle"), c.fights);
    EXPECT_EQ(a.Count("Ghost.Get_ghost_mission_list"), c.fights + 1);
    EXPECT_EQ(a.S().counters.ghost_mission_times, 3 - static_cast<int>(c.fights));
    EXPECT_EQ(a.Requests().back(), "Ghost.Get_all_ghost");
    EXPECT_EQ(a.S().run_state.ghost_done, 0);
    // Taken from the one ghost that Get_all_ghost reports at the end step.
    EXPECT_EQ(a.S().player.ghost_value, 1);
  }
}

// The server's own count of entries used, answer by answer (the last one repeated),
// whatever the run does; the mission lists stay empty, so every turn is a battle.
TEST(RunShadowWorld, TheServersEntryCountNeitherStretchesTheRunNorKeepsItGoingBelowZero) {
  struct Case {
    const char* name;
    bool paid;
    std::vector<int> used;
    size_t fights;
  };
  // A report of -123 used never gives more than the three daily turns, or five with the paid
  // setting. A report of 4 used after one fight, or 6 with the paid turns, leaves nothing, so the
  // run stops after that fight. A report of 3 used after the second fight stops it there.
  const Case cases[] = {
      {"-123 used: the three daily entries", false, {-123, -127, -128}, 3},
      {"-123 used, 加2次: the daily and the paid ones", true, {-123, -127, -128}, 5},
      {"4 used after the first fight: none left below zero", false, {0, 4}, 1},
      {"6 used after the first fight, 加2次: none left with the paid ones", true, {0, 6}, 1},
      {"3 used after the second fight", false, {0, 1, 3}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 3);
    a.Setting("影界加2次", c.paid);
    auto answers = std::make_shared<size_t>(0);
    a.f.game.On("Ghost.Get_ghost_mission_list", [answers, used = c.used](FakeGameServer& g,
                                                                         const ReceivedRequest& r) {
      // Picks the answer by call order, clamped to the last one. With {0, 4}, the first list says
      // 0 used and every later list says 4.
      const int n = used[std::min(*answers, used.size() - 1)];
      ++*answers;
      g.SendToClient(r.client, g.Frame("Ghost.Get_ghost_mission_list",
                                       "{'enter_ghost_mission_num':" + std::to_string(n) +
                                           ",'ghost_missions':[]}"));
    });
    a.Answer("Battle.Start_battle", a.StartBattle());
    a.Battles(2);
    // With empty mission lists, every fight is town 4's kind 0, battle 7001, and the end step
    // finds no ghosts.
    a.Answer("Ghost.Get_all_ghost", "{'ghosts':[]}");

    RunShadowWorld(a.s);

    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), std::vector<int64_t>(c.fights, 7001));
    EXPECT_EQ(a.Count("Ghost.Get_ghost_mission_list"), c.fights + 1);
    EXPECT_EQ(a.Requests().back(), "Ghost.Get_all_ghost");
    EXPECT_EQ(a.S().run_state.ghost_done, 0);
  }
}

// Missions come in list order: town 5 at 100, town 8 at 100, town 8 at 110. A chosen city of 0, or
// one above every mission town such as 9, takes the highest town's first mission, 7005. Choosing 5
// takes town 5's kind 1, 7003. Every fight is sent with battle_type 7.
TEST(RunShadowWorld, TheMissionIsTheHighestTownOrTheChosenOneBelowIt) {
  struct Case {
    int city;
    int64_t battle;
  };
  // The first town 8 is fought by kind 1, the second by kind 0; town 5 by kind 1.
  const std::string missions =
      Mission(5, 100, 0) + "," + Mission(8, 100, 0) + "," + Mission(8, 110, 0);
  for (const Case& c : {Case{0, 7005}, Case{5, 7003}, Case{9, 7005}}) {
    SCOPED_TRACE(c.city);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    session::SetSettingInt(a.S().settings, "影界城市", c.city);
    Play(a, missions, 1);
    RunShadowWorld(a.s);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), std::vector<int64_t>{c.battle});
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"), std::vector<int64_t>{7});
  }
}

// Town 4 at 110 is cleaned, while town 8 at 110 fights kind 0. At 100 without a won source, the
// run fights kind 1. With a won source it quick-cleans at level 50 and cleans at 49. With one
// entry, each action sits between two mission lists and is followed by the end step.
TEST(RunShadowWorld, EachMissionStateHasItsAction) {
  struct Case {
    const char* name;
    std::string missions;
    int level;
    std::vector<std::string> action;
    std::vector<int64_t> battles;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> fight = {"Battle.Start_battle", "Battle.Start_ready",
                                          "Battle.Next_round"};
  // A clean logs the map entered, then three crystals and the ghost drawn for each of its five
  // rounds. Only the town name in the first line differs between towns 4 and 8.
  std::vector<std::string> clean_lines = {"[影界]进入地图：扬州"};
  for (int i = 0; i < 5; ++i)
    clean_lines.insert(clean_lines.end(), {"[影界]净化获得水晶X3", "[影界]获得:甲"});
  std::vector<std::string> clean_lines_8 = clean_lines;
  clean_lines_8.front() = "[影界]进入地图：大理";
  const Case cases[] = {
      {"town 4 at 110: cleaned", Mission(4, 110, 0), 60, Cleans(), {}, clean_lines},
      {"town 8 at 110: its fight of kind 0", Mission(8, 110, 0), 60, fight, {7004}, {}},
      {"100, no source won: the fight of kind 1", Mission(8, 100, 0), 49, fight, {7005}, {}},
      {"100, source won, level 50: quick clean",
       Mission(8, 100, 1),
       50,
       {"Ghost.Quick_clean"},
       {},
       {"[影界]快速净化;获得灵魂水晶x2;甲;"}},
      {"100, source won, level 49: cleaned", Mission(8, 100, 1), 49, Cleans(), {}, clean_lines_8},
      {"no missions: town 4's fight of kind 0", "", 60, fight, {7001}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    a.S().player.level = c.level;
    Play(a, c.missions, 1);
    RunShadowWorld(a.s);
    // One entry gives: a list, the action, a list that finds none left, then Get_all_ghost.
    std::vector<std::string> want = {"Ghost.Get_ghost_mission_list"};
    want.insert(want.end(), c.action.begin(), c.action.end());
    want.insert(want.end(), {"Ghost.Get_ghost_mission_list", "Ghost.Get_all_ghost"});
    EXPECT_EQ(a.Requests(), want);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), c.battles);
    EXPECT_EQ(a.Lines({"[影界]"}), c.lines);
    EXPECT_EQ(a.S().run_state.ghost_done, 0);
  }
}

// FindGhostMissionBattle returns 0 where the table has no row for the town and kind. Town 6 has
// none, and its fight is still started, with id 0.
TEST(RunShadowWorld, AMissingRowFightsBattleZero) {
  // Kept: the fight is asked for with id 0, the server decides.
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1);
  EXPECT_EQ(FindGhostMissionBattle(6, 0), 0);
  EXPECT_EQ(FindGhostMissionBattle(5, 1), 7003);
  Play(a, Mission(6, 100, 0), 1);
  RunShadowWorld(a.s);
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), std::vector<int64_t>{0});
}

// When the first list gets no answer, or the link closes on the first clean, the run stops at
// once. There is no Town.Enter and no Get_all_ghost, ghost_done stays 1, and the fixture clock
// moves less than 20,000, so no long wait on the dropped answer is allowed.
TEST(RunShadowWorld, NoFirstListOrALostLinkEndsItWithoutTheEndStep) {
  struct Case {
    const char* name;
    std::function<void(StageFixture&)> play;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"the list unanswered", [](StageFixture&) {}, {"Ghost.Get_ghost_mission_list"}},
      {"the link closes at the first clean",
       [](StageFixture& a) {
         Play(a, Mission(4, 110, 0), 1);
         // The server closes its clients instead of answering, which loses the link in the middle
         // of the clean.
         a.f.game.On("Ghost.Clean",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       {"Ghost.Get_ghost_mission_list", "Town.Leave", "Ghost.Enter", "Ghost.Clean"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    c.play(a);
    const int64_t before = a.Now();
    RunShadowWorld(a.s);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.S().run_state.ghost_done, 1);
    EXPECT_LT(a.Now() - before, 20'000);
  }
}

TEST(RunShadowWorld, ALostLinkOrANewLoginBetweenCleansEndsItWithoutTheEndStep) {
  // Each ending from SessionEndings is applied 500 into the pause after the first clean. The first
  // clean round therefore completes and logs its lines before the run sees the loss.
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    Play(a, Mission(4, 110, 0), 1);
    // In the pause after the first clean.
    const auto lost = testing::LoseSessionAt(a, "Ghost.Clean", c, 500);
    const int64_t before = a.Now();
    RunShadowWorld(app::Program().session);
    EXPECT_EQ(a.Requests(),
              (std::vector<std::string>{"Ghost.Get_ghost_mission_list", "Town.Leave", "Ghost.Enter",
                                        "Ghost.Clean", "Ghost.Get_ghost"}));
    EXPECT_EQ(a.Lines({"[影界]"}),
              (std::vector<std::string>{"[影界]进入地图：扬州", "[影界]净化获得水晶X3",
                                        "[影界]获得:甲"}));
    EXPECT_EQ(a.S().run_state.ghost_done, 1);
    EXPECT_LT(a.Now() - before, 20'000);
    // No request may go out after the point where the session was lost.
    testing::ExpectNothingAfter(a, *lost);
  }
}

}  // namespace
}  // namespace combat
