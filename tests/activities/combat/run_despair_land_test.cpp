/*
 * Tests RunDespairLand with CombatFixture. The builders render the server's Get_info and Enter
 * answers as single-quoted JSON text, Arm loads the game-data tables and the default answers, and
 * Infos serves a fixed sequence of Get_info answers. The tests check which map is chosen from the
 * settings and the progress reported, and the order of requests: town left, map entered, battles
 * fought, awards drawn, town entered again. They also cover sweeps gated on the definitions' ver2,
 * defeat records, and early exits when a gate is closed, the server refuses or the link drops.
 * NextGameDataValue, the lookup of the row after a match, is tested on its own at the end.
 */
#include "activities/combat/run_despair_land.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/combat/combat_fixture.h"
#include "activities/combat/next_game_data_value.h"
#include "app/program_context.h"

namespace combat {
namespace {

using testing::CombatFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr const char* kEnterLine = "[绝望之地]进入:";

// A map's progress as the server reports it: `lock` matches column 3 of DespairLandMapList (101 is
// map 2, 102 map 3, 201 map 4), `left` is the entries left and `stars` the best result, 0 meaning
// not passed.
std::string Map(int lock, int left, int stars) {
  return "{'map_lock':" + std::to_string(lock) + ",'left_times':" + std::to_string(left) +
         ",'max_stars':" + std::to_string(stars) +
         ",'enemy_round1':0,'enemy_round2':0,'enemy_round3':0,'award_index1':0,"
         "'award_index2':0,'award_index3':0,'last_enter_time':0}";
}

std::string Land(int id, const std::vector<std::string>& maps) {
  std::string list;
  for (const std::string& m : maps) list += (list.empty() ? "" : ",") + m;
  return "{'land_id':" + std::to_string(id) + ",'maps':[" + list + "]}";
}

// `power` is what the routine may still spend, and it stops on 0; `key` is compared with the five
// keys DespairLandList asks for land 1.
std::string Info(int power, const std::vector<std::string>& lands, int key = 0) {
  std::string list;
  for (const std::string& l : lands) list += (list.empty() ? "" : ",") + l;
  return "{'lands':[" + list + "],'power':" + std::to_string(power) +
         ",'key':" + std::to_string(key) +
         ",'hope_stone1':0,'hope_stone2':0,'hope_stone3':0,'hope_stone4':0,'hope_stone5':0,"
         "'hope_stone6':0}";
}

// The rounds already spent on the first two enemies (0 meaning not yet beaten) and the number of
// awards already drawn.
std::string Entered(int round1, int round2, int awards) {
  std::string list;
  for (int i = 0; i < awards; ++i)
    list += std::string(i ? "," : "") + "{'index':" + std::to_string(i) + "}";
  return "{'enemy_round1':" + std::to_string(round1) + ",'enemy_round2':" + std::to_string(round2) +
         ",'enemy_round3':0,'awards':[" + list + "]}";
}

// Two lands: 荒原 (maps 2 and 3, locks 101 and 102) and 幽冥 (map 4, lock 201, five
// keys to open); one entry costs 10 power; fewer than 6 rounds draw three awards, fewer
// than 9 two.
void Arm(CombatFixture& a) {
  a.SetFeature("绝望之地", 30);
  a.Setting("自动绝望之地", true);
  a.S().counters.despair_power = 120;
  a.S().player.fight_power = 5000;
  a.Table("DespairLandMapList",
          "{'2':[2,0,'枯骨林',101,0,1,30,100],'3':[3,0,'血河',102,0,1,35,100],"
          "'4':[4,1,'鬼域',201,0,1,40,100]}");
  a.Table("DespairLandMapTypeList", "{'1':[1,0,10,0,6,9]}");
  a.Table("DespairLandList", "{'0':[0,'荒原',0,0,0],'1':[1,'幽冥',0,0,5]}");
  // Each enemy's map: map 2 has 9001 and 9002, map 3 only 9003, map 4 only 9004.
  a.Table("DespairLandEnemyList",
          "{'9001':[9001,2],'9002':[9002,2],'9003':[9003,3],'9004':[9004,4]}");
  a.PlayTown();
  a.Answer("Despair_land.Get_awards", "{'index':1}");
  a.Answer("Despair_land.Unlock", "{}");
  a.Answer("Despair_land.Raid", "{'awards':[]}");
}

// The Get_info answers in turn, the last one repeated.
void Infos(CombatFixture& a, std::vector<std::string> infos) {
  // The counter is shared so that every call of the copied handler advances the same position;
  // std::min keeps repeating the last answer once the list runs out.
  auto next = std::make_shared<size_t>(0);
  a.f.game.On("Despair_land.Get_info", [infos, next](FakeGameServer& g, const ReceivedRequest& r) {
    const std::string& text = infos[std::min(*next, infos.size() - 1)];
    ++*next;
    g.SendToClient(r.client, g.Frame("Despair_land.Get_info", text));
  });
}

TEST(RunDespairLand, EachClosedGateSendsNothing) {
  const std::pair<const char*, std::function<void(CombatFixture&)>> cases[] = {
      {"locked", [](CombatFixture& a) { a.SetFeature("绝望之地", 51); }},
      {"loop off", [](CombatFixture& a) { a.S().state = 2; }},
      {"a timed event due",
       [](CombatFixture& a) {
         // A guild and an open guild-academy setting together make a timed event due, which closes
         // this gate.
         a.S().group.group_id = 3;
         a.Setting("自动帮派学院", true);
       }},
      {"setting off", [](CombatFixture& a) { a.Setting("自动绝望之地", false); }},
      {"no power", [](CombatFixture& a) { a.S().counters.despair_power = 0; }},
  };
  for (const auto& [name, close] : cases) {
    SCOPED_TRACE(name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Zero power, so nothing could be entered even if a gate stayed open.
    Infos(a, {Info(0, {})});
    close(a);
    RunDespairLand(a.s);
    EXPECT_TRUE(a.Requests().empty());
    // A closed gate writes no log line either.
    EXPECT_TRUE(a.Lines({"[绝望之地]"}).empty());
  }
}

TEST(RunDespairLand, TheMapAfterTheHighestPassedIsFoughtAndItsAwardsDrawnByTheRounds) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Every battle is won and counts six rounds.
  a.Battles(1, 6);
  // Map 2 (lock 101) is passed and map 3 is not, so map 3 is the one after the highest passed; the
  // second answer's zero power ends the loop after one entry.
  Infos(a, {Info(30, {Land(0, {Map(101, 3, 2), Map(102, 3, 0)})}), Info(0, {})});
  a.Answer("Despair_land.Enter", Entered(0, 0, 0));

  RunDespairLand(a.s);

  // The town is left before the entry and entered again at the end, and one more Get_info after
  // the fight reads the new power.
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{
                              "Despair_land.Get_info", "Town.Leave", "Despair_land.Enter",
                              "Battle.Start_battle", "Battle.Next_round", "Despair_land.Get_awards",
                              "Despair_land.Get_awards", "Town.Enter", "Despair_land.Get_info"}));
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Despair_land.Enter"), "map_id"), 3);
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Battle.Start_battle"), "battle_type"), 24);
  // 9003 is map 3's only enemy in DespairLandEnemyList.
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Battle.Start_battle"), "battle_id"), 9003);
  // Six rounds are not fewer than column 4: two draws.
  EXPECT_EQ(a.Lines({"[绝望之地]"}),
            (std::vector<std::string>{"[绝望之地]进入:血河", "[绝望之地]挑战",
                                      "[绝望之地]通关副本，共用6回合", "[绝望之地]领奖",
                                      "[绝望之地]领奖"}));
  // Taken from the second Get_info answer.
  EXPECT_EQ(a.S().counters.despair_power, 0);
  EXPECT_EQ(a.S().player.town_id, activities::testing::kTownId);
  EXPECT_EQ(a.S().run_state.in_town, 1);
}

TEST(RunDespairLand, TheChoiceOfTheMap) {
  struct Case {
    const char* name;
    int first;   // 绝望之地关卡
    int second;  // 绝望之地关卡2
    std::vector<std::string> infos;
    // Only its first request is checked for map_id.
    std::string action;  // the request that spends the power
    int map;
    std::vector<std::string> lines;  // up to the entry
    std::function<void(CombatFixture&)> more;
  };
  // Power 30, map 2 passed with 2 stars and 3 entries left, map 3 not passed.
  const std::string passed_two = Info(30, {Land(0, {Map(101, 3, 2), Map(102, 3, 0)})});
  const Case cases[] = {
      {"no settings",
       0,
       0,
       {passed_two, Info(0, {})},
       "Despair_land.Enter",
       3,
       {"[绝望之地]进入:血河"}},
      {"only the second, chosen",
       0,
       2,
       {passed_two, Info(0, {})},
       "Despair_land.Enter",
       2,
       {"[绝望之地]进入:枯骨林"}},
      {"only the second, missed: no line",
       0,
       3,
       {passed_two, Info(0, {})},
       "Despair_land.Enter",
       3,
       {"[绝望之地]进入:血河"}},
      {"both spent: their line each turn",
       2,
       3,
       {Info(30, {Land(0, {Map(101, 0, 2), Map(102, 3, 0)})}),
        Info(20, {Land(0, {Map(101, 0, 2), Map(102, 3, 0)})}), Info(0, {})},
       "Despair_land.Enter",
       3,
       {"[绝望之地]指定关卡次数不足或未通过", "[绝望之地]进入:血河",
        "[绝望之地]指定关卡次数不足或未通过", "[绝望之地]进入:血河"}},
      {"no land yet: land 0 opened, map 2",
       0,
       0,
       {Info(30, {}), Info(0, {})},
       "Despair_land.Enter",
       2,
       {"[绝望之地]解锁:荒原", "[绝望之地]进入:枯骨林"}},
      {"nothing passed: map 2",
       0,
       0,
       {Info(30, {Land(0, {Map(101, 3, 0)})}), Info(0, {})},
       "Despair_land.Enter",
       2,
       {"[绝望之地]进入:枯骨林"}},
      {"the last row passed: the highest with entries",
       0,
       0,
       {Info(30, {Land(0, {Map(101, 3, 2), Map(102, 2, 1)}), Land(1, {Map(201, 0, 3)})}),
        Info(0, {})},
       "Despair_land.Enter",
       3,
       {"[绝望之地]进入:血河"}},
      {"the next map in a listed land, power short",
       0,
       0,
       {Info(5, {Land(0, {Map(101, 3, 2), Map(102, 3, 1)}), Land(1, {Map(201, 3, 0)})}),
        Info(0, {})},
       "Despair_land.Enter",
       4,
       {"[绝望之地]进入:鬼域"}},
      {"the next map in an unlisted land, opened with keys",
       0,
       0,
       {Info(30, {Land(0, {Map(101, 3, 2), Map(102, 3, 1)})}, 5), Info(0, {})},
       "Despair_land.Enter",
       4,
       {"[绝望之地]解锁:幽冥", "[绝望之地]进入:鬼域"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Battles(1, 2);
    session::SetSettingInt(a.S().settings, "绝望之地关卡", c.first);
    session::SetSettingInt(a.S().settings, "绝望之地关卡2", c.second);
    Infos(a, c.infos);
    a.Answer("Despair_land.Enter", Entered(0, 0, 0));
    RunDespairLand(a.s);
    ASSERT_FALSE(a.All(c.action).empty());
    EXPECT_EQ(protocol::JsonMemberInt(a.All(c.action).front(), "map_id"), c.map);
    std::vector<std::string> lines;
    // Only the unlock lines, the lines about the chosen maps and the entry lines are compared;
    // battle and award lines vary with the case.
    for (const std::string& line : a.Lines({"[绝望之地]"})) {
      if (line.find("解锁") != std::string::npos || line.find("指定") != std::string::npos ||
          line.starts_with(kEnterLine)) {
        lines.push_back(line);
      }
    }
    EXPECT_EQ(lines, c.lines);
    // An unlock is expected exactly when the first kept line is one; land 0 holds map 2 and land 1
    // holds map 4.
    const bool unlocked = c.lines.front().find("解锁") != std::string::npos;
    EXPECT_EQ(a.Count("Despair_land.Unlock"), unlocked ? 1u : 0u);
    if (unlocked) {
      EXPECT_EQ(protocol::JsonMemberInt(a.Last("Despair_land.Unlock"), "land_id"),
                c.map == 2 ? 0 : 1);
    }
  }
}

TEST(RunDespairLand, NothingPassedAndMapTwoHeldBackEndsAtOnce) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Infos(a, {Info(30, {Land(0, {Map(101, 3, 0)})})});
  // A record carrying 24 and 2, the kind and map a lost battle here leaves (see TheRoundsOfAMap),
  // and 5000, the fight power Arm sets, so the power is not 5 % above it and map 2, the only
  // candidate, is held back.
  a.S().defeats.push_back({24, -1, 5000, 2});
  RunDespairLand(a.s);
  // Only the status is read; the town is never left.
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Despair_land.Get_info"});
  EXPECT_TRUE(a.Lines({"[绝望之地]"}).empty());
}

TEST(RunDespairLand, AThreeStarMapIsSweptFromDefinitionVersion43) {
  for (const char* version : {"43", "42"}) {
    SCOPED_TRACE(version);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Battles(1, 2);
    // A program-wide value, set again in each pass so one pass does not leak into the next.
    app::Program().definitions.ver2 = version;
    session::SetSettingInt(a.S().settings, "绝望之地关卡", 2);
    // Map 2 passed with three stars: with "43" it is swept by Raid without leaving town or
    // fighting, with "42" it is entered.
    Infos(a, {Info(30, {Land(0, {Map(101, 3, 3)})}), Info(0, {})});
    a.Answer("Despair_land.Enter", Entered(0, 0, 0));
    RunDespairLand(a.s);
    if (std::string(version) == "43") {
      EXPECT_EQ(a.Requests(),
                (std::vector<std::string>{"Despair_land.Get_info", "Despair_land.Raid",
                                          "Town.Enter", "Despair_land.Get_info"}));
      EXPECT_EQ(protocol::JsonMemberInt(a.Last("Despair_land.Raid"), "map_id"), 2);
      EXPECT_EQ(a.Lines({"[绝望之地]"}), std::vector<std::string>{"[绝望之地]扫荡:枯骨林"});
    } else {
      EXPECT_EQ(a.Count("Despair_land.Raid"), 0u);
      EXPECT_EQ(a.Count("Despair_land.Enter"), 1u);
    }
  }
}

// A three-star map swept again and again; the n-th Get_info (from 0) reports
// `power(n)`. A server that never stops gives 0 from its hundredth answer on, so that
// a run without a bound ends too.
TEST(RunDespairLand, TheSweepsGoOnOnlyWhileThePowerFalls) {
  struct Case {
    const char* name;
    std::function<int(int)> power;
    size_t sweeps;
  };
  // A sweep follows an answer only while the power is below the previous one, and the first answer
  // always sweeps. 40, 41 gives one sweep. 40, 39, 40 gives two. 5 down to 1 gives five, and the 0
  // ends the run. Each run reads the status once more than it sweeps.
  const Case cases[] = {
      {"40, 41, 40, 41 …", [](int n) { return n % 2 == 0 ? 40 : 41; }, 1},
      {"40, 39, 40, 39 …", [](int n) { return n % 2 == 0 ? 40 : 39; }, 2},
      {"5, 4, 3, 2, 1, 0", [](int n) { return 5 - n; }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    app::Program().definitions.ver2 = "43";
    session::SetSettingInt(a.S().settings, "绝望之地关卡", 2);
    // Shared so the handler copy counts across calls; a call's number n starts at 0.
    auto answers = std::make_shared<int>(0);
    a.f.game.On("Despair_land.Get_info", [answers, power = c.power](FakeGameServer& g,
                                                                    const ReceivedRequest& r) {
      const int n = (*answers)++;
      g.SendToClient(r.client, g.Frame("Despair_land.Get_info",
                                       Info(n < 100 ? power(n) : 0, {Land(0, {Map(101, 3, 3)})})));
    });

    RunDespairLand(a.s);

    EXPECT_EQ(a.Count("Despair_land.Raid"), c.sweeps);
    EXPECT_EQ(a.Count("Despair_land.Get_info"), c.sweeps + 1);
    EXPECT_EQ(a.Lines({"[绝望之地]"}), std::vector<std::string>(c.sweeps, "[绝望之地]扫荡:枯骨林"));
  }
}

TEST(RunDespairLand, TheRoundsOfAMap) {
  struct Case {
    const char* name;
    int map;  // 2 has two enemies, 3 one
    std::string entered;
    int status;
    std::vector<int64_t> fought;
    std::vector<std::string> lines;
    size_t draws;
  };
  const Case cases[] = {
      {"the first enemy beaten in 4 rounds",
       2,
       Entered(4, 0, 0),
       1,
       {9002},
       {"[绝望之地]进入:枯骨林", "[绝望之地]挑战", "[绝望之地]通关副本，共用6回合"},
       2},
      {"all beaten, two awards drawn: one more",
       3,
       Entered(3, 0, 2),
       1,
       {},
       {"[绝望之地]进入:血河", "[绝望之地]通关副本，共用3回合"},
       1},
      {"two lost tries: a defeat",
       3,
       Entered(0, 0, 0),
       2,
       {9003, 9003},
       {"[绝望之地]进入:血河", "[绝望之地]挑战", "[绝望之地]挑战"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Every battle counts two rounds, and `status` is the outcome of each.
    a.Battles(c.status, 2);
    session::SetSettingInt(a.S().settings, "绝望之地关卡", c.map);
    // Lock 101 for map 2 and 102 for map 3, passed with 3 entries left, so the setting picks that
    // map.
    Infos(a, {Info(30, {Land(0, {Map(100 + c.map - 1, 3, 1)})}), Info(0, {})});
    a.Answer("Despair_land.Enter", c.entered);
    RunDespairLand(a.s);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), c.fought);
    std::vector<std::string> lines = c.lines;
    for (size_t i = 0; i < c.draws; ++i) lines.push_back("[绝望之地]领奖");
    EXPECT_EQ(a.Lines({"[绝望之地]"}), lines);
    EXPECT_EQ(a.Count("Despair_land.Get_awards"), c.draws);
    if (c.status == 2) {
      // One record more than the single record that remains after the won run in
      // ALostFirstTryAndAWonSecondCountAsAWin.
      ASSERT_EQ(a.S().defeats.size(), 2u);
      EXPECT_EQ(a.S().defeats.back().kind, 24);
      EXPECT_EQ(a.S().defeats.back().id_b, c.map);
      EXPECT_EQ(a.Lines({"[战斗]加入"}),
                std::vector<std::string>{"[战斗]加入战败记录，等战力提升5%后再战"});
    }
  }
}

TEST(RunDespairLand, ALostFirstTryAndAWonSecondCountAsAWin) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Battles(1, 2);
  auto rounds = std::make_shared<int>(0);
  // Only the first round answer is a loss, so the second try is won.
  a.f.game.On("Battle.Next_round", [rounds](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Battle.Next_round",
                                     testing_support::Round(++*rounds == 1 ? 2 : 1, 1, 1,
                                                            testing::kOwnId, testing::kRivalId)));
  });
  session::SetSettingInt(a.S().settings, "绝望之地关卡", 3);
  Infos(a, {Info(30, {Land(0, {Map(102, 3, 1)})}), Info(0, {})});
  a.Answer("Despair_land.Enter", Entered(0, 0, 0));
  RunDespairLand(a.s);
  EXPECT_EQ(a.Count("Battle.Start_battle"), 2u);
  // A run in which the second try wins draws all three awards and leaves the defeat records as
  // they were.
  EXPECT_EQ(a.Count("Despair_land.Get_awards"), 3u);
  EXPECT_EQ(a.S().defeats.size(), 1u);
}

// An entry the server refuses spends no power: neither the last map's rounds nor
// awards count, and the routine does not ask again.
TEST(RunDespairLand, ARefusingServerEndsItWithoutStaleRoundsOrAwards) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingInt(a.S().settings, "绝望之地关卡", 3);
  // One answer repeated, so the power stays at 30 and only the routine's own stop ends the run.
  Infos(a, {Info(30, {Land(0, {Map(102, 3, 1)})})});
  // Stale data left in the shared slot, which would read as map 3's enemy beaten in 5 rounds if
  // the unanswered Enter were taken as a success.
  protocol::JsonParse(a.S().responses.shared_answer2,
                      "{\"enemy_round1\":5,\"enemy_round2\":0,\"enemy_round3\":0,\"awards\":[]}");
  RunDespairLand(a.s);
  // One status read before the entry and one after it, and no second entry.
  EXPECT_EQ(a.Count("Despair_land.Get_info"), 2u);
  EXPECT_EQ(a.Count("Despair_land.Enter"), 1u);
  EXPECT_EQ(a.Count("Despair_land.Get_awards"), 0u);
  for (const std::string& line : a.Lines({"[绝望之地]"})) {
    EXPECT_EQ(line.find("通关副本"), std::string::npos) << line;
  }
}

TEST(RunDespairLand, ALinkClosedMidRunEndsItQuietly) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Battles(1, 2);
  Infos(a, {Info(30, {Land(0, {Map(101, 3, 2), Map(102, 3, 0)})})});
  // The server drops the connections instead of answering the entry.
  a.f.game.On("Despair_land.Enter",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  const int64_t before = a.Now();
  RunDespairLand(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Despair_land.Get_info", "Town.Leave",
                                                    "Despair_land.Enter"}));
  EXPECT_EQ(a.Lines({"[绝望之地]"}), std::vector<std::string>{"[绝望之地]进入:血河"});
  EXPECT_LT(a.Now() - before, 5000);
}

TEST(NextGameDataValue, TheRowAfterTheMatch) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  a.Table("DespairLandMapList",
          "{'2':[2,0,'枯骨林',101],'3':[3,0,'血河',102],'4':[4,1,'鬼域',201]}");
  // The row after the one whose column 3 holds 101 is map 3's, and column 0 of it is 3; with
  // column 1 the same lookup for 102 gives map 4's land, 1.
  EXPECT_EQ(NextGameDataValue("DespairLandMapList", 101, 3, 0), 3);
  EXPECT_EQ(NextGameDataValue("DespairLandMapList", 102, 3, 1), 1);
  // A match on the last row, a value found nowhere and an unknown table all give -1.
  EXPECT_EQ(NextGameDataValue("DespairLandMapList", 201, 3, 0), -1);
  EXPECT_EQ(NextGameDataValue("DespairLandMapList", 999, 3, 0), -1);
  EXPECT_EQ(NextGameDataValue("NoSuchList", 101, 3, 0), -1);
}

}  // namespace
}  // namespace combat
