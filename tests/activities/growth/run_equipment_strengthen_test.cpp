/*
 * Tests RunEquipmentStrengthen and handlers::StrengthenQueueCap with GrowthFixture. Arm lays out
 * three ticked worn pieces, a price table, two free queues and ample coins; Play scripts every
 * strengthen answer with a cool-down set from the session's server clock; Levels reads back each
 * bag entry's level. Each test changes one condition, runs, and checks the positions and queue ids
 * sent, the levels and cool-downs left, the log and panel refreshes. The cases expect a queue to
 * count as free only while its cool-down is more than 30 seconds below the level's cap, sequential
 * and average modes to choose pieces in different orders and to differ on coins equal to a price,
 * and the run to stop on a silent step, an emptied queue list or an ended session.
 */
#include "activities/growth/run_equipment_strengthen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "activities/growth/growth_fixture.h"
#include "handlers/growth_requests.h"

namespace growth {
namespace {

using testing::FakeGameServer;
using testing::GrowthFixture;
using testing::ReceivedRequest;

// Three worn pieces at levels 5, 3 and 3 on positions 0, 1 and 2, all ticked in that
// order; a sword (type 2) priced by column 3, the others by column 4, both 100 coins a
// target level; two free queues.
void Arm(GrowthFixture& a) {
  a.SetFeature("装备", 20);
  a.Setting("自动强化装备", true);
  a.Setting("强化平均模式", false);
  session::SetSettingIntList(a.S().settings, "强化装备列表", {0, 1, 2});
  a.Table("ItemList",
          "{'501':[501,2,0,0,'铁剑'],'502':[502,5,0,0,'灵戒'],'503':[503,4,0,0,'布靴']}");
  std::string table = "{";
  for (int l = 1; l <= 70; ++l) {
    // Row l costs 100 * l in both price columns, so row 4 is [4,0,0,400,400].
    const std::string cost = std::to_string(100 * l);
    table += (l > 1 ? "," : "") + std::string("'") + std::to_string(l) + "':[" + std::to_string(l) +
             ",0,0," + cost + "," + cost + "]";
  }
  a.Table("ItemStrengthenList", table + "}");
  // Entries read {item id, place, count, level, 0}: sword 501 at 0 with level 5, ring 502 at 1 and
  // boots 503 at 2 with level 3, and item 601 at place 9, never ticked, which stays at level 0 in
  // every check.
  a.S().items = {{501, 0, 1, 5, 0}, {502, 1, 1, 3, 0}, {503, 2, 1, 3, 0}, {601, 9, 20, 0, 0}};
  a.S().timers.strengthen_cooldowns = {0, 0};
  a.S().player.coins = 5'000'000'000;
}

// Every strengthening answered with a cool-down of `seconds` on the clock of the answer.
void Play(GrowthFixture& a, int seconds, int event = 0) {
  // `a` is captured by reference, so each cool_time is the server clock when the request arrives
  // plus `seconds`; e.g. clock c with 7200 sends c + 7200.
  a.f.game.On(
      "Equipment.Strengthen", [&a, seconds, event](FakeGameServer& g, const ReceivedRequest& r) {
        g.SendToClient(r.client, g.Frame("Equipment.Strengthen",
                                         "{'pos':0,'strengthen_level':0,'queue_id':1,'cool_time':" +
                                             std::to_string(a.S().timers.server_clock + seconds) +
                                             ",'event':" + std::to_string(event) + "}"));
      });
}

std::vector<int32_t> Levels(const GrowthFixture& a) {
  std::vector<int32_t> levels;
  for (const session::ItemEntry& e : a.s->items) levels.push_back(e.strengthen_level);
  return levels;
}

// Caps: 30 at level 0 or below, 600 up to 10, 1200 up to 15, 1800 up to 20, 3600 up to 30 and 7200
// from 31; the pairs check both ends of each band.
TEST(StrengthenQueueCap, GrowsWithThePlayerLevel) {
  const std::pair<int32_t, int32_t> cases[] = {
      {-1, 30},   {0, 30},    {1, 600},   {10, 600},  {11, 1200}, {15, 1200},
      {16, 1800}, {20, 1800}, {21, 3600}, {30, 3600}, {31, 7200}, {120, 7200},
  };
  for (const auto& [level, cap] : cases) {
    EXPECT_EQ(handlers::StrengthenQueueCap(level), cap) << level;
  }
}

// Gates met before the queue check leave the clock at 5; the two queue cases replace it though
// they send nothing.
TEST(RunEquipmentStrengthen, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(GrowthFixture&)> close;
    bool resynced;  // the server clock taken again from the local clock
  };
  const Case cases[] = {
      {"loop off", [](GrowthFixture& a) { a.S().state = 2; }, false},
      {"locked", [](GrowthFixture& a) { a.SetFeature("装备", 51); }, false},
      {"a mission sweep counting down", [](GrowthFixture& a) { a.S().timers.sweep_countdown = 10; },
       false},
      {"setting off", [](GrowthFixture& a) { a.Setting("自动强化装备", false); }, false},
      {"nothing ticked",
       [](GrowthFixture& a) { session::SetSettingIntList(a.S().settings, "强化装备列表", {}); },
       false},
      {"no queue known", [](GrowthFixture& a) { a.S().timers.strengthen_cooldowns = {}; }, true},
      {"every queue busy",
       [](GrowthFixture& a) {
         // Each is at least cap - 30 for any cap up to 7200, so neither queue is free at any
         // player level.
         a.S().timers.strengthen_cooldowns = {7170, 7200};
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, 7200);
    c.close(a);
    // Set after Arm and Play, so a different value afterwards can only come from the run.
    a.S().timers.server_clock = 5;
    a.Run(RunEquipmentStrengthen);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_EQ(a.S().timers.server_clock != 5, c.resynced);
  }
}

// Free means a cool-down below cap - 30, which is 1170 at cap 1200; each answer gives 1200 s,
// busying the queue it used, so each free queue serves one step, and queue ids count from 1.
TEST(RunEquipmentStrengthen, AQueueIsFreeMoreThan30SecondsBelowTheCap) {
  struct Case {
    const char* name;
    std::vector<int32_t> cooldowns;
    std::vector<int64_t> queues;  // of the requests
  };
  // At level 12 the cap is 1,200 s.
  const Case cases[] = {
      {"1,169 s left is free", {1169}, {1}},
      {"1,170 s left is not", {1170}, {}},
      {"the second queue when the first is busy", {1170, 1169}, {2}},
      {"two free ones, the first first", {0, 0}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().player.level = 12;
    session::SetSettingIntList(a.S().settings, "强化装备列表", {1});
    Play(a, 1200);
    a.S().timers.strengthen_cooldowns = c.cooldowns;
    a.Run(RunEquipmentStrengthen);
    EXPECT_EQ(a.Values("Equipment.Strengthen", "queue_id"), c.queues);
  }
}

TEST(RunEquipmentStrengthen, TheTwoModesChooseThePiecesInTheirOrder) {
  struct Case {
    const char* name;
    bool average;
    std::vector<int64_t> positions;  // of the requests
  };
  // Queues stay free (the answers' cool-downs are over); the player's level 6 ends it.
  const Case cases[] = {
      {"sequential: piece after piece up to the player's level", false, {0, 1, 1, 1, 2, 2, 2}},
      {"average: the lowest first, the earlier one of equal levels", true, {1, 2, 1, 2, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("强化平均模式", c.average);
    a.S().player.level = 6;
    Play(a, 0);
    a.Run(RunEquipmentStrengthen);
    EXPECT_EQ(a.Values("Equipment.Strengthen", "pos"), c.positions);
    // Both orders end with the three pieces at the player's level 6 and the cool-downs at the
    // answers' 0.
    EXPECT_EQ(Levels(a), (std::vector<int32_t>{6, 6, 6, 0}));
    EXPECT_EQ(a.S().timers.strengthen_cooldowns, (std::vector<int32_t>{0, 0}));
  }
}

// Average mode buys when coins equal the price, sequential only when they exceed it; sequential
// passes over the sword (5 to 6 costs 600 with 500 coins), raises the ring, and its 100 left can't
// buy the ring's 500.
TEST(RunEquipmentStrengthen, WhatEachModeLeavesAlone) {
  struct Case {
    const char* name;
    bool average;
    std::vector<int32_t> ticked;
    int64_t coins;
    int32_t player_level;
    int event;
    std::vector<int64_t> positions;
    std::vector<int32_t> levels;
    const char* prices = nullptr;  // in place of the fixture's ItemStrengthenList
  };
  const Case cases[] = {
      // The ring at 3: level 4 costs 400, level 5 costs 500.
      {"average: coins equal to the cost suffice", true, {1}, 400, 60, 0, {1}, {5, 4, 3, 0}},
      {"sequential: coins equal to the cost do not", false, {1}, 400, 60, 0, {}, {5, 3, 3, 0}},
      {"sequential: one coin more does", false, {1}, 401, 60, 0, {1}, {5, 4, 3, 0}},
      {"sequential: a costly piece yields to the next",
       false,
       {0, 1},
       500,
       60,
       0,
       {1},
       {5, 4, 3, 0}},
      {"average: a piece at the player's level is never chosen",
       true,
       {0},
       5'000'000'000,
       5,
       0,
       {},
       {5, 3, 3, 0}},
      {"sequential: the same", false, {0}, 5'000'000'000, 5, 0, {}, {5, 3, 3, 0}},
      {"average: two levels from one below the player's",
       true,
       {0},
       5'000'000'000,
       6,
       3,
       {0},
       {7, 3, 3, 0}},
      {"sequential: the same", false, {0}, 5'000'000'000, 6, 3, {0}, {7, 3, 3, 0}},
      {"average: a position holding no piece is passed over",
       true,
       {44, 2},
       5'000'000'000,
       4,
       0,
       {2},
       {5, 3, 4, 0}},
      {"sequential: the same", false, {44, 2}, 5'000'000'000, 4, 0, {2}, {5, 3, 4, 0}},
      {"average: a level without a price",
       true,
       {0},
       5'000'000'000,
       60,
       0,
       {},
       {5, 3, 3, 0},
       "{'7':[7,0,0,700,700]}"},
      {"sequential: the same",
       false,
       {0},
       5'000'000'000,
       60,
       0,
       {},
       {5, 3, 3, 0},
       "{'7':[7,0,0,700,700]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("强化平均模式", c.average);
    session::SetSettingIntList(a.S().settings, "强化装备列表", c.ticked);
    a.S().player.coins = c.coins;
    a.S().player.level = c.player_level;
    // The replaced table has only row 7, while the sword at 5 needs row 6, so it gets no price.
    if (c.prices) a.Table("ItemStrengthenList", c.prices);
    // Event 3 raises a piece two levels, 5 to 7, past the player's 6; an empty ticked place such
    // as 44 is skipped.
    Play(a, 0, c.event);
    a.Run(RunEquipmentStrengthen);
    EXPECT_EQ(a.Values("Equipment.Strengthen", "pos"), c.positions);
    EXPECT_EQ(Levels(a), c.levels);
  }
}

TEST(RunEquipmentStrengthen, EachStepIsLoggedAndTakesAQueue) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items[1].strengthen_level = 7;
  session::SetSettingIntList(a.S().settings, "强化装备列表", {1, 2});
  // Each 7200 s answer leaves its queue busy, so one step per queue.
  Play(a, 7200);
  a.Run(RunEquipmentStrengthen);
  // Both queues taken by the ring; the boots wait for the next pass.
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Equipment.Strengthen", "Equipment.Strengthen"}));
  EXPECT_EQ(a.Values("Equipment.Strengthen", "pos"), (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(a.Values("Equipment.Strengthen", "queue_id"), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(a.Lines({"[装备]"}), (std::vector<std::string>{"[装备]强化->Lv.8", "[装备]强化成功!",
                                                           "[装备]强化->Lv.9", "[装备]强化成功!"}));
  EXPECT_EQ(Levels(a), (std::vector<int32_t>{5, 9, 3, 0}));
  // Kept as seconds left: near the 7200 just given and above 7170, so both queues stay busy.
  for (int32_t cooldown : a.S().timers.strengthen_cooldowns) {
    EXPECT_GT(cooldown, 7170);
    EXPECT_LE(cooldown, 7200);
  }
  const auto& drawn = a.f.t.ui.refreshes;
  // One StrengthenList refresh per step.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), platform::Panel::StrengthenList), 2);
}

// A silent first step ends the run in both modes with levels and cool-downs unchanged.
TEST(RunEquipmentStrengthen, AnUnansweredStepEndsTheRun) {
  for (bool average : {false, true}) {
    SCOPED_TRACE(average);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("强化平均模式", average);
    a.Silence("Equipment.Strengthen");
    a.Run(RunEquipmentStrengthen);
    EXPECT_EQ(a.Count("Equipment.Strengthen"), 1u);
    EXPECT_EQ(Levels(a), (std::vector<int32_t>{5, 3, 3, 0}));
    EXPECT_EQ(a.S().timers.strengthen_cooldowns, (std::vector<int32_t>{0, 0}));
  }
}

TEST(RunEquipmentStrengthen, AQueueListPushedDuringAStepEndsTheRunWhenItHoldsNone) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // The pushed empty list replaces the known queues, so no cool-down is kept for the answer and no
  // further step is tried, yet the answered step still raises the sword 5 to 6.
  a.f.game.On("Equipment.Strengthen", [&a](FakeGameServer& g, const ReceivedRequest& r) {
    g.Push("Equipment.Get_all_strengthen_queues", "{'queues':[]}");
    g.SendToClient(r.client,
                   g.Frame("Equipment.Strengthen",
                           "{'pos':0,'strengthen_level':6,'queue_id':1,'cool_time':" +
                               std::to_string(a.S().timers.server_clock + 600) + ",'event':0}"));
  });
  a.Run(RunEquipmentStrengthen);
  EXPECT_EQ(a.Count("Equipment.Strengthen"), 1u);
  EXPECT_TRUE(a.S().timers.strengthen_cooldowns.empty());
  EXPECT_EQ(Levels(a), (std::vector<int32_t>{6, 3, 3, 0}));
}

TEST(RunEquipmentStrengthen, ALostLinkOrANewLoginEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // A copy of the pointer made before any ending runs, so the run keeps the session it began
    // with whatever c.end changes in `a`.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    a.f.game.On("Equipment.Strengthen", [&](FakeGameServer& g, const ReceivedRequest& r) {
      c.end(a);
      g.SendToClient(r.client, g.Frame("Equipment.Strengthen",
                                       "{'pos':0,'strengthen_level':6,'queue_id':1,'cool_time':"
                                       "0,'event':0}"));
    });
    const int64_t before = a.Now();
    RunEquipmentStrengthen(routine_session);
    // Under 5000 on the fixture's clock, with one step whose announcement is the only 强化-> line.
    EXPECT_LT(a.Now() - before, 5000);
    EXPECT_EQ(a.Count("Equipment.Strengthen"), 1u);
    EXPECT_EQ(a.Lines({"[装备]强化->"}), std::vector<std::string>{"[装备]强化->Lv.6"});
  }
}

}  // namespace
}  // namespace growth
