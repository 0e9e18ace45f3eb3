/*
 * Checks RunTeamCooperation, which raises ticked cooperation types one level at a time while
 * friend points strictly exceed the next row's cost, then refreshes the levels once. Arm unlocks
 * the feature, ticks only flag 2, and writes a cost table of 100 per level for levels 1 to 12.
 * Levels builds the levels answer with type 0 at level 3, type 2 at the attack level and type 6 at
 * the hit level. Tests seed the cached levels and the points, run the routine through the
 * fixture's Run, and check the raise requests, the refresh and the log.
 */
#include "activities/growth/run_team_cooperation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/growth_fixture.h"

namespace growth {
namespace {

using testing::GrowthFixture;

// Levels 1 to 12 cost 100 times the level; only 攻击 ticked.
void Arm(GrowthFixture& a, int level) {
  a.SetFeature("队伍配合", 20);
  a.Setting("自动配合升级", true);
  // Flag 2 brings type 2 into the raise requests; in the tests below, flag 1 brings in type 0 and
  // flag 5 brings in type 6.
  for (int n = 1; n <= 10; ++n) a.Flag("配合升级_", n, n == 2);
  std::string table = "{";
  for (int l = 1; l <= 12; ++l) {
    table += (l > 1 ? "," : "") + std::string("'") + std::to_string(l) + "':[" + std::to_string(l) +
             ",0," + std::to_string(100 * l) + "]";
  }
  a.Table("TeamCooperateLevelList", table + "}");
  a.S().player.level = level;
}

void Play(GrowthFixture& a) { a.Answer("Role.Add_team_cooperate_level", "{}"); }

std::string Levels(int attack, int hit = 1) {
  return "{'friend_point':5000,'levels':[{'level':3,'team_cooperate_type':0},{'level':" +
         std::to_string(attack) + ",'team_cooperate_type':2},{'level':" + std::to_string(hit) +
         ",'team_cooperate_type':6}]}";
}

TEST(RunTeamCooperation, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(GrowthFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](GrowthFixture& a) { a.S().state = 2; }},
      {"setting off", [](GrowthFixture& a) { a.Setting("自动配合升级", false); }},
      {"locked", [](GrowthFixture& a) { a.SetFeature("队伍配合", 51); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 60);
    Play(a);
    a.Answer("Role.Get_team_cooperate", Levels(7));
    c.close(a);
    a.Run(RunTeamCooperation);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunTeamCooperation, AttackFromSevenToNineThenOneRefresh) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 10);
  Play(a);
  a.Answer("Role.Get_team_cooperate", Levels(7));
  // Points for rows 8 and 9 (800 + 900) with one over, not for row 10 after them.
  a.S().player.friend_point = 1701;
  // The cached levels start attack at 7, so the first row looked up is 8.
  a.S().responses.team_cooperate = testing::Json(Levels(7));
  const int64_t before = a.Now();
  a.Run(RunTeamCooperation);
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Role.Add_team_cooperate_level",
                                      "Role.Add_team_cooperate_level", "Role.Get_team_cooperate"}));
  EXPECT_EQ(a.Values("Role.Add_team_cooperate_level", "team_cooperate_type"),
            (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(a.Lines({"[队伍]"}), (std::vector<std::string>{"[队伍]【攻击】配合升级->Lv.8",
                                                           "[队伍]【攻击】配合升级->Lv.9"}));
  // The refresh answered: the server's figure replaces the routine's reckoning.
  EXPECT_EQ(a.S().player.friend_point, 5000);
  // At least 500 passes on the fixture clock, so the run pauses between its steps.
  EXPECT_GE(a.Now() - before, 500);
}

TEST(RunTeamCooperation, HowFarATypeRises) {
  struct Case {
    const char* name;
    int player_level;
    int attack;
    int hit;
    int friend_points;
    int hit_ticked;
    std::vector<int64_t> types;  // of the raises
  };
  const Case cases[] = {
      {"points equal to the cost", 60, 7, 1, 800, 0, {}},
      {"one point more", 60, 7, 1, 801, 0, {2}},
      {"level - 2 rises once", 10, 8, 1, 5000, 0, {2}},
      {"level - 1 stays", 10, 9, 1, 5000, 0, {}},
      {"命中 at level 49", 49, 12, 1, 5000, 1, {}},
      {"命中 at level 50", 50, 12, 10, 1200, 1, {6}},
      {"the table's last row is the end", 60, 11, 1, 50000, 0, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.player_level);
    Play(a);
    a.Flag("配合升级_", 5, c.hit_ticked != 0);
    a.Answer("Role.Get_team_cooperate", Levels(c.attack, c.hit));
    a.S().responses.team_cooperate = testing::Json(Levels(c.attack, c.hit));
    a.S().player.friend_point = c.friend_points;
    a.Run(RunTeamCooperation);
    EXPECT_EQ(a.Values("Role.Add_team_cooperate_level", "team_cooperate_type"), c.types);
    // The refresh is sent once, and only when at least one raise was answered.
    EXPECT_EQ(a.Count("Role.Get_team_cooperate"), c.types.empty() ? 0u : 1u);
  }
}

TEST(RunTeamCooperation, ACostPast32BitsIsNeverPaid) {
  // 2^32 + 100 would read as 100 by its low bits, 2^31 + 100 as a negative number.
  for (const char* cost : {"4294967396", "2147483748"}) {
    SCOPED_TRACE(cost);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 60);
    Play(a);
    // Row 8's cost does not fit in 32 bits, so the walk stops there and row 9 is never tried.
    a.Table("TeamCooperateLevelList", std::string("{'8':[8,0,") + cost + "],'9':[9,0,900]}");
    a.Answer("Role.Get_team_cooperate", Levels(7));
    a.S().responses.team_cooperate = testing::Json(Levels(7));
    a.S().player.friend_point = 5000;
    a.Run(RunTeamCooperation);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[队伍]"}).empty());
    EXPECT_EQ(a.S().player.friend_point, 5000);
  }
}

TEST(RunTeamCooperation, WithoutLevelsItAsksOnceAndStopsWhenNoneCome) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 60);
  // Without cached levels the routine asks for them; Silence leaves that request unanswered, which
  // ends the run.
  a.Silence("Role.Get_team_cooperate");
  a.Run(RunTeamCooperation);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Role.Get_team_cooperate"});
}

TEST(RunTeamCooperation, AnUnansweredRaiseEndsThatTypeOnly) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 60);
  // Flag 1 brings type 0 in; since Play is not called, no raise is answered.
  a.Flag("配合升级_", 1, true);
  a.S().responses.team_cooperate = testing::Json(Levels(7));
  a.S().player.friend_point = 5000;
  a.Run(RunTeamCooperation);
  // 生命 and 攻击 each tried once; no refresh since nothing rose.
  EXPECT_EQ(a.Values("Role.Add_team_cooperate_level", "team_cooperate_type"),
            (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(a.Count("Role.Get_team_cooperate"), 0u);
  // Points are charged only when a raise is answered.
  EXPECT_EQ(a.S().player.friend_point, 5000);
}

TEST(RunTeamCooperation, TheLinkClosedAtARaiseEndsItQuietly) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 60);
  a.S().responses.team_cooperate = testing::Json(Levels(7));
  a.S().player.friend_point = 5000;
  a.CloseAt("Role.Add_team_cooperate_level");
  const int64_t before = a.Now();
  a.Run(RunTeamCooperation);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Role.Add_team_cooperate_level"});
  // The closed link ends the run well within 5000 on the fixture clock, without waiting out its
  // usual pauses.
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace growth
