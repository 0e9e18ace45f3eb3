/*
 * Checks RunWorldSituation, the chore that challenges listed defiers through battles of type 23. A
 * pass takes the board from the session's world_situation response, or asks the server for it when
 * missing. It fights each defier it picks and fetches the board again only when it fought. Tests
 * cover the gates, the defier filter based on fight power, existing and new defeat records, and
 * how many board requests a pass makes.
 */
#include "activities/chores/run_world_situation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "activities/chores/fight_script.h"
#include "engine/defeat_records.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing::PlayFights;

// The battle_type every challenge sends, and the kind under which defeat records are kept and
// looked up.
constexpr int kWorldSituation = 23;

// Builds one defier object; fight_num is compared with the player's power, and is_win 1 marks a
// defier already beaten.
std::string Defier(int id, const std::string& nick, int fight_num, int is_win) {
  return "{'defier_id':" + std::to_string(id) + ",'nick':'" + nick +
         "','role_id':1,'level':60,'fight_num':" + std::to_string(fight_num) +
         ",'is_win':" + std::to_string(is_win) + "}";
}

// The player's fight power is 1000: 110 % of it is 1100.
void Arm(ChoresFixture& a) {
  a.SetFeature("江湖风云", 30);
  a.Setting("自动江湖风云", true);
  a.S().player.fight_power = 1000;
}

TEST(RunWorldSituation, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"feature locked", [](ChoresFixture& a) { a.SetFeature("江湖风云", 51); }},
      {"a timed event due",
       [](ChoresFixture& a) {
         a.SetFeature("剑气之争", 30);
         a.Setting("自动剑气之争", true);
         // A different timed event, unlocked and switched on with its window at 0, takes the pass.
         a.S().events.camp.window = 0;
       }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动江湖风云", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Answer("World_situation.Info", "{'defiers':[" + Defier(1, "东方不败", 900, 0) + "]}");
    PlayFights(a, {1});
    c.close(a);
    RunWorldSituation(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunWorldSituation, ChallengesTheUnbeatenDefiersWeakerThanTheLimit) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Lost to 岳不群 at this fight power: blocked until the player grows.
  engine::AddDefeatRecord(a.S(), kWorldSituation, 6, -1);
  // Of these, only 2 (1099) and 5 (700) are fought. 1 is at the 1100 limit, not under it, 3 has
  // fight_num 0, 4 is already beaten, and 6 is blocked.
  a.S().responses.world_situation = testing::Json(
      "{'defiers':[" + Defier(1, "任我行", 1100, 0) + "," + Defier(2, "东方不败", 1099, 0) + "," +
      Defier(3, "无名", 0, 0) + "," + Defier(4, "风清扬", 500, 1) + "," +
      Defier(5, "林平之", 700, 0) + "," + Defier(6, "岳不群", 800, 0) + "]}");
  a.Answer("World_situation.Info", "{'defiers':[" + Defier(2, "东方不败", 1099, 1) + "]}");
  PlayFights(a, {2, 1});

  RunWorldSituation(a.s);

  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), (std::vector<int64_t>{2, 5}));
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"),
            (std::vector<int64_t>{kWorldSituation, kWorldSituation}));
  // No ready phase.
  EXPECT_EQ(a.Count("Battle.Start_ready"), 0u);
  EXPECT_EQ(a.Lines({"[江湖风云]", "[战斗]加入"}),
            (std::vector<std::string>{
                "[战斗]加入战败记录，等战力提升5%后再战", "[江湖风云]挑战：东方不败",
                "[战斗]加入战败记录，等战力提升5%后再战", "[江湖风云]挑战：林平之"}));
  // The board was fetched again once, after the fights.
  EXPECT_EQ(a.Count("World_situation.Info"), 1u);
  EXPECT_EQ(a.Requests().back(), "World_situation.Info");
  // Defier 2's fight leaves a record that blocks it at this power; defier 5's does not.
  EXPECT_EQ(engine::IsBlockedByDefeatRecord(a.S(), kWorldSituation, 2, -1), 1);
  EXPECT_EQ(engine::IsBlockedByDefeatRecord(a.S(), kWorldSituation, 5, -1), 0);
}

TEST(RunWorldSituation, AMissingBoardIsAskedForAndAPassWithoutFightsAsksNoMore) {
  struct Case {
    const char* name;
    std::string answer;  // empty: no answer
    size_t infos;
  };
  // With no board held, each pass asks once. A board with someone to fight leads to one battle and
  // a second ask; nobody under 1100 or no answer leads to no battle and no second ask.
  const Case cases[] = {
      {"nobody qualifies", "{'defiers':[" + Defier(1, "任我行", 1200, 0) + "]}", 1},
      {"no answer", "", 1},
      {"one to fight", "{'defiers':[" + Defier(1, "任我行", 1000, 0) + "]}", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    if (!c.answer.empty()) a.Answer("World_situation.Info", c.answer);
    PlayFights(a, {1});
    RunWorldSituation(a.s);
    EXPECT_EQ(a.Count("World_situation.Info"), c.infos);
    EXPECT_EQ(a.Count("Battle.Start_battle"), c.infos - 1);
  }
}

}  // namespace
}  // namespace chores
