/*
 * Tests RunConvoyRobbing and the rob filter helpers against a fake game server driven through
 * CombatFixture. Arm opens every gate and answers the ship list. It makes the server accept each
 * Rob_ship and then open the battle itself, and it fixes the outcome of every round. Each test
 * changes one thing, calls RunConvoyRobbing(a.s), and reads back the requests sent, the ship ids
 * in them, the log lines and rob_defeats. The RobFilters test calls the type, name and guild
 * filters directly on a settings record.
 */
#include "activities/combat/run_convoy_robbing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/combat/combat_fixture.h"
#include "activities/combat/convoy_script.h"
#include "activities/combat/rob_filters.h"

namespace combat {
namespace {

using testing::CombatFixture;
using testing::kNickname;
using testing::kOwnId;
using testing::kRivalId;
using testing::kUtcMidnight;
using testing::Route;
using testing::Ship;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Ship ids above 2^53: the next one up reads the same as a double.
constexpr int64_t kShipA = 9007199254740993;
// Both ids are odd, so as doubles they would round to a neighbour; comparing the int64 values sent
// with kShipB therefore shows the id travelled without going through a double.
constexpr int64_t kShipB = 9007199254740995;

// Opens the robbing setting, allows ship types 1 to 5, bounds the level to 20..200 (both ends
// inclusive, as TheFiltersLeaveShipsAlone shows) and excludes ships of the player's own guild.
void Settings(session::SettingsRecord& set) {
  session::SetSettingBool(set, "自动拦截运镖", true);
  // With all five flags off every type passes (see RobFilters), so switching all of them on is
  // what makes the type filter a real check here.
  for (int n = 1; n <= 5; ++n) session::SetSettingFlag(set, "拦截商船_", n, true);
  session::SetSettingInt(set, "拦截等级1", 20);
  session::SetSettingInt(set, "拦截等级2", 200);
  session::SetSettingBool(set, "拦截排除本帮", true);
}

// A guild member at 12:00 game time with a robbery left; every robbery accepted, its
// battle opened by the server and ending with `outcome`.
void Arm(CombatFixture& a, const std::string& route, int outcome) {
  // 30 keeps the feature open; the "locked" gate case sets 51 instead.
  a.SetFeature("护送运镖", 30);
  Settings(a.S().settings);
  // A non-zero id is needed ("no guild" sets 0), and the name is what the own-guild exclusion
  // compares ship guilds with.
  a.S().group.group_id = 3;
  a.S().group.group_name = "华山派";
  a.S().counters.robberies_left = 1;
  // The base of the five-percent rule: 10500 is exactly 5 % more and still too little, 10501 is
  // enough.
  a.S().player.fight_power = 10000;
  // Game time runs eight hours ahead of this clock: the 08:59 gate case uses kUtcMidnight + 3600 -
  // 60, so midnight + 4 h reads 12:00.
  a.S().timers.server_clock = static_cast<int32_t>(kUtcMidnight + 4 * 3600);
  a.Answer("Convoy.Get_all_ship", route);
  a.Answer("Practice.End_practice", "{}");
  const std::string start = a.StartBattle();
  // Rob_ship is only acknowledged; the battle notice and the battle start arrive later (300 and
  // 600 on the server's delay), so the routine must wait for a battle the server opens rather than
  // start one.
  a.f.game.On("Convoy.Rob_ship", [start](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Convoy.Rob_ship", "{'result':0}"));
    g.SendLater(300, g.Frame("Convoy.Notify_battle_vs", "{}"));
    g.SendLater(600, g.Frame("Battle.Start_battle", start));
  });
  a.PlayBattles();
  // `outcome` goes into each round answer; 1 gives a won robbery and 2 a lost one, judging by the
  // rob_defeats counts the tests expect.
  a.f.game.On("Battle.Next_round", [outcome](FakeGameServer& g, const ReceivedRequest& r) {
    // Another answer takes the shared slot while the walk goes on.
    g.Push("Convoy.Get_all_ship", Route({}));
    g.SendToClient(r.client, g.Frame("Battle.Next_round",
                                     testing_support::Round(outcome, 1, 1, kOwnId, kRivalId)));
  });
}

// Level 50, type 2 and the guild 青城派 pass every filter Settings turns on, so such a ship is robbed
// unless a test changes something.
Ship Target(int64_t id, const std::string& nick) { return {id, nick, "青城派", 50, 2, 0}; }

TEST(RunConvoyRobbing, EachClosedGateSendsNothing) {
  const std::pair<const char*, std::function<void(CombatFixture&)>> cases[] = {
      {"loop off", [](CombatFixture& a) { a.S().state = 2; }},
      {"no guild", [](CombatFixture& a) { a.S().group.group_id = 0; }},
      {"08:59 game time",
       [](CombatFixture& a) { a.S().timers.server_clock = kUtcMidnight + 3600 - 60; }},
      {"locked", [](CombatFixture& a) { a.SetFeature("护送运镖", 51); }},
      {"setting off", [](CombatFixture& a) { a.Setting("自动拦截运镖", false); }},
      {"no robbery left", [](CombatFixture& a) { a.S().counters.robberies_left = 0; }},
      {"robbing", [](CombatFixture& a) { a.S().timers.rob_countdown = 1; }},
  };
  // Each case builds a fresh fixture and closes exactly one gate after Arm, so a closed gate is
  // the only difference from a run that would rob.
  for (const auto& [name, close] : cases) {
    SCOPED_TRACE(name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, Route({Target(kShipA, "林平之")}), 1);
    close(a);
    RunConvoyRobbing(a.s);
    // Not even the ship list may be asked for once a gate is closed.
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunConvoyRobbing, TheFirstShipPassingTheFiltersIsRobbedByItsWholeId) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  // Ahead of the one target the route holds, in order: the player's own ship; a ship with a rob
  // end time; one already robbed by someone else; a member of the own guild; and a ship at level
  // 19, below the bound of 20.
  Ship robbed = Target(kShipA + 2, "余沧海");
  robbed.rob_end_time = 100;
  Ship done = Target(kShipA + 4, "木高峰");
  done.rob_succ_nick = "田伯光";
  Ship young = Target(kShipA + 6, "小师妹");
  young.level = 19;
  Arm(a,
      Route({{kShipA + 8, kNickname, "华山派", 60, 5, 0},
             robbed,
             done,
             {kShipA + 10, "岳灵珊", "华山派", 40, 2, 0},
             young,
             Target(kShipB, "林平之")}),
      1);
  RunConvoyRobbing(a.s);
  // A single Rob_ship: after the first robbery is won the walk stops, and the battle requests
  // follow it.
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Convoy.Get_all_ship", "Convoy.Rob_ship",
                                                    "Practice.End_practice", "Battle.Start_ready",
                                                    "Battle.Start_ready", "Battle.Next_round"}));
  EXPECT_EQ(a.Values("Convoy.Rob_ship", "id"), std::vector<int64_t>{kShipB});
  EXPECT_EQ(a.Lines({"[运镖]"}), std::vector<std::string>{"[运镖]抢劫：林平之"});
  // A win adds no record: the count stays at the 1 the link-closed run also ends with, while two
  // losses raise it to 3.
  EXPECT_EQ(a.S().rob_defeats.size(), 1u);
}

TEST(RunConvoyRobbing, ALossIsWrittenDownAndTheShipLeftAloneUntilThePowerGrewFivePercent) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, Route({Target(kShipA, "林平之"), Target(kShipB, "余沧海")}), 2);
  RunConvoyRobbing(a.s);
  // The walk goes on over the list it read, whatever took the slot meanwhile.
  EXPECT_EQ(a.Values("Convoy.Rob_ship", "id"), (std::vector<int64_t>{kShipA, kShipB}));
  // Entries 1 and 2 are the two losses, in the order the ships were robbed.
  ASSERT_EQ(a.S().rob_defeats.size(), 3u);
  EXPECT_EQ(a.S().rob_defeats[1].ship_id, kShipA);
  EXPECT_EQ(a.S().rob_defeats[2].ship_id, kShipB);
  EXPECT_EQ(a.Lines({"[战斗]加入"}),
            (std::vector<std::string>{"[战斗]加入战败记录，等战力提升5%后再战",
                                      "[战斗]加入战败记录，等战力提升5%后再战"}));

  // 10000 × 1.05 = 10500, which is equal to and not above the bound, so both recorded ships are
  // skipped.
  a.S().player.fight_power = 10500;  // not above 5 %
  RunConvoyRobbing(a.s);
  EXPECT_EQ(a.Count("Convoy.Rob_ship"), 2u);

  // One point above the bound lets both ships be robbed again, in list order, each with its own
  // log line.
  a.S().player.fight_power = 10501;
  RunConvoyRobbing(a.s);
  EXPECT_EQ(a.Values("Convoy.Rob_ship", "id"),
            (std::vector<int64_t>{kShipA, kShipB, kShipA, kShipB}));
  EXPECT_EQ(a.Lines({"[战斗]战力"}),
            (std::vector<std::string>{"[战斗]战力已提升5%以上，继续挑战",
                                      "[战斗]战力已提升5%以上，继续挑战"}));
}

TEST(RunConvoyRobbing, TheOwnRobberyUnderWayOnlySetsTheCountdown) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Ship ship = Target(kShipA, "林平之");
  ship.rob_nick = kNickname;
  // The player's own robbery ends 300 after the server clock, so the countdown is set from the
  // time left; the lower bound of 299 allows for a second passing during the run.
  ship.rob_end_time = kUtcMidnight + 4 * 3600 + 300;
  Arm(a, Route({ship, Target(kShipB, "余沧海")}), 1);
  RunConvoyRobbing(a.s);
  // Neither this ship nor the second one is robbed while the own robbery runs.
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Convoy.Get_all_ship"});
  EXPECT_GE(a.S().timers.rob_countdown, 299);
  EXPECT_LE(a.S().timers.rob_countdown, 300);
}

TEST(RobFilters, TheUsersListsAndTypes) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  session::SettingsRecord& set = a.S().settings;
  Settings(set);
  for (int n = 1; n <= 5; ++n) session::SetSettingFlag(set, "拦截商船_", n, false);
  // With every flag off, no type is refused, even 0 and 7, which lie outside 1..5.
  for (int t : {0, 1, 5, 7}) EXPECT_TRUE(RobShipTypeAllowed(set, t)) << t;
  session::SetSettingFlag(set, "拦截商船_", 5, true);
  EXPECT_TRUE(RobShipTypeAllowed(set, 5));
  // With only flag 5 on, both the other types and types outside 1..5 are refused.
  for (int t : {1, 4, 7}) EXPECT_FALSE(RobShipTypeAllowed(set, t)) << t;

  struct Case {
    const char* list;
    const char* name;
    bool listed;
  };
  // An entry without * must equal the whole name (甲 matches 甲 but not 甲丙). The entry 乙* matched
  // both 乙丙 and 甲乙. A lone * matches any non-empty name. An empty list lists no one.
  const Case cases[] = {
      {"甲,乙*", "甲", true},
      {"甲,乙*", "乙丙", true},
      {"甲,乙*", "甲乙", true},
      {"甲,乙*", "丙", false},
      {"甲,乙*", "甲丙", false},
      {"*", "任何人", true},
      {"*", "", false},
      {"", "甲", false},
      // The last two bytes of 乙 (E4 B9 99) are no character of it: a search that
      // splits characters would match.
      {"*\xb9\x99", "乙", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.name);
    // Category 0 lets only listed names through, and category 1 keeps listed names out; an empty
    // list lets everyone through under either category.
    for (int category : {0, 1}) {
      session::SetSettingText(set, "拦截指定名单", c.list);
      session::SetSettingInt(set, "拦截名单类别", category);
      // The guild list is given the same text and category, and the checks expect it to behave
      // exactly like the name list.
      session::SetSettingText(set, "拦截指定帮派", c.list);
      session::SetSettingInt(set, "拦截帮派类别", category);
      const bool empty_list = std::string(c.list).empty();
      const bool allowed = empty_list || (category == 0 ? c.listed : !c.listed);
      EXPECT_EQ(RobNameAllowed(set, c.name), allowed) << category;
      EXPECT_EQ(RobGuildAllowed(set, c.name), allowed) << category;
    }
  }
}

TEST(RunConvoyRobbing, TheFiltersLeaveShipsAlone) {
  struct Case {
    const char* name;
    std::function<void(session::SettingsRecord&)> set;
    Ship ship;
    bool robbed;
  };
  const Case cases[] = {
      {"level 20", {}, {kShipA, "林平之", "青城派", 20, 2, 0}, true},
      {"level 200", {}, {kShipA, "林平之", "青城派", 200, 2, 0}, true},
      {"level 201", {}, {kShipA, "林平之", "青城派", 201, 2, 0}, false},
      {"type 2 off",
       [](session::SettingsRecord& s) { session::SetSettingFlag(s, "拦截商船_", 2, false); },
       Target(kShipA, "林平之"), false},
      {"own guild, not excluded",
       [](session::SettingsRecord& s) { session::SetSettingBool(s, "拦截排除本帮", false); },
       {kShipA, "林平之", "华山派", 50, 2, 0},
       true},
      {"a name not listed",
       [](session::SettingsRecord& s) { session::SetSettingText(s, "拦截指定名单", "余*"); },
       Target(kShipA, "林平之"), false},
      {"a guild excluded",
       [](session::SettingsRecord& s) {
         // Category 1 turns the guild list into an exclusion, and 青城* covers the guild of every
         // Target ship.
         session::SetSettingText(s, "拦截指定帮派", "青城*");
         session::SetSettingInt(s, "拦截帮派类别", 1);
       },
       Target(kShipA, "林平之"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, Route({c.ship}), 1);
    // Applied after Arm, so the case overrides what Settings wrote.
    if (c.set) c.set(a.S().settings);
    RunConvoyRobbing(a.s);
    EXPECT_EQ(a.Count("Convoy.Rob_ship"), c.robbed ? 1u : 0u);
  }
}

TEST(RunConvoyRobbing, ALinkClosedMidRunEndsItQuietly) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, Route({Target(kShipA, "林平之"), Target(kShipB, "余沧海")}), 2);
  // The server drops the connections instead of answering the first Rob_ship.
  a.f.game.On("Convoy.Rob_ship",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  const int64_t before = a.Now();
  RunConvoyRobbing(a.s);
  // Only the first ship is tried; no battle starts and no defeat is recorded.
  EXPECT_EQ(a.Values("Convoy.Rob_ship", "id"), std::vector<int64_t>{kShipA});
  EXPECT_EQ(a.Count("Battle.Start_ready"), 0u);
  EXPECT_EQ(a.S().rob_defeats.size(), 1u);
  // The run must end soon after the link closes instead of waiting out its answers.
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace combat
