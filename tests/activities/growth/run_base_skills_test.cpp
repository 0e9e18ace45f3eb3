/*
 * Tests RunBaseSkills and CountAffordableBaseSkillLevels with GrowthFixture: Arm loads a table of
 * eleven skill types, a level-cost table and two roles, Entry builds one role's skill levels, and
 * each test sets the partner list, points and skills info before running. The cases expect levels
 * bought only while points exceed the next cost, never past the role's level, the last cost row or
 * a cost beyond 32 bits, one raise request per role and type for all its affordable levels, types
 * raised in the decoded definition's field order, and fetched info reused on a later pass.
 */
#include "activities/growth/run_base_skills.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/growth_fixture.h"

namespace growth {
namespace {

using testing::GrowthFixture;

// Names of skill types 1 to 11 in order; the raise requests and logs pair 格挡 with type 7.
constexpr const char* kNames[] = {"生命", "攻击", "防御", "速度", "内力", "暴击",
                                  "格挡", "闪避", "命中", "韧性", "破击"};

// Every level costs 10 points up to level 60; each base skill opens at role level 1,
// 破击 at 70. The main role (1, level 60) and 岳灵珊 (2, level 5).
void Arm(GrowthFixture& a) {
  a.Setting("自动基础功升级", true);
  std::string info = "{";
  // Row t is [t, name, 0, 0, opening level], so row 1 is [1,'生命',0,0,1] and row 11 is
  // [11,'破击',0,0,70].
  for (int t = 1; t <= 11; ++t) {
    info += (t > 1 ? "," : "") + std::string("'") + std::to_string(t) + "':[" + std::to_string(t) +
            ",'" + kNames[t - 1] + "',0,0," + (t == 11 ? "70" : "1") + "]";
  }
  a.Table("BaseSkillInfoList", info + "}");
  std::string levels = "{";
  // Rows 1 to 60 all cost 10 in their third column, so level 60 is the table's end.
  for (int l = 1; l <= 60; ++l) {
    levels += (l > 1 ? "," : "") + std::string("'") + std::to_string(l) + "':[" +
              std::to_string(l) + ",0,10]";
  }
  a.Table("BaseSkillLevelList", levels + "}");
  a.Table("RoleList", "{'2':[2,'岳灵珊']}");
  // Pairs of role id and role level; 岳灵珊's level 5 caps her skills.
  a.S().roles = {{1, 60}, {2, 5}};
}

// An entry with every level at `rest` but 格挡 (blk) at `blk`, members in any order:
// the decoder puts them in the definition's order.
std::string Entry(int role_id, int blk, int rest) {
  // Entry(2, 2, 6) gives role 2 with 格挡 at 2 and the other ten types at 6.
  const std::string r = std::to_string(rest);
  return "{'role_id':" + std::to_string(role_id) + ",'skill_level_hth':" + r +
         ",'skill_level_atk':" + r + ",'skill_level_def':" + r + ",'skill_level_spe':" + r +
         ",'skill_level_cul':" + r + ",'skill_level_cri':" + r +
         ",'skill_level_blk':" + std::to_string(blk) + ",'skill_level_dge':" + r +
         ",'skill_level_hit':" + r + ",'skill_level_ten':" + r + ",'skill_level_des':" + r + "}";
}

TEST(RunBaseSkills, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(GrowthFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](GrowthFixture& a) { a.S().state = 2; }},
      {"setting off", [](GrowthFixture& a) { a.Setting("自动基础功升级", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Role 1 with skills at 3 and 500 points could be raised, so only the closed gate stops the
    // run.
    session::SetSettingIntList(a.S().settings, "基础功伙伴", {1});
    a.Answer("Skill.Get_all_skills_info",
             "{'skill_point':500,'base_skills':[" + Entry(1, 3, 3) + "]}");
    c.close(a);
    a.Run(RunBaseSkills);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// At 10 a level, 10 points buy none and 11 buy one with 1 left; 35 buys three (35, 25 and 15 each
// exceed 10) leaving 5. Levels stop at the role's level and at 60, the last row, even for a role
// at 70.
TEST(RunBaseSkills, AffordableLevels) {
  struct Case {
    const char* name;
    int32_t points;
    int32_t level;
    int32_t role_level;
    int32_t count;
    int32_t left;
  };
  const Case cases[] = {
      {"points equal to the cost", 10, 3, 60, 0, 10},
      {"one point more", 11, 3, 60, 1, 1},
      {"points for three", 35, 3, 60, 3, 5},
      {"at the role's level", 500, 5, 5, 0, 500},
      {"one below the role's level", 500, 4, 5, 1, 490},
      {"the table's end", 500, 59, 70, 1, 490},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().player.skill_point = c.points;
    const AffordableLevels got = CountAffordableBaseSkillLevels(a.S(), c.level, c.role_level);
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(got.points_left, c.left);
  }
}

TEST(RunBaseSkills, ACostPast32BitsIsNeverAffordable) {
  // 2^32 + 10 would read as 10 by its low bits, 2^31 + 10 as a negative number.
  for (const char* cost : {"4294967306", "2147483658"}) {
    SCOPED_TRACE(cost);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Only rows 4 and 5: the raise from 3 to 4 can't be paid, and the cheap row 5 beyond it is
    // never reached.
    a.Table("BaseSkillLevelList", std::string("{'4':[4,0,") + cost + "],'5':[5,0,10]}");
    session::SetSettingIntList(a.S().settings, "基础功伙伴", {1});
    a.Answer("Skill.Get_all_skills_info",
             "{'skill_point':500,'base_skills':[" + Entry(1, 3, 3) + "]}");
    a.Answer("Skill.Add_base_skill_point", "{}");
    a.Run(RunBaseSkills);
    EXPECT_EQ(a.Requests(), std::vector<std::string>{"Skill.Get_all_skills_info"});
    EXPECT_EQ(a.S().player.skill_point, 500);
    // Even 2,000,000,000 points buy nothing from level 3.
    a.S().player.skill_point = 2'000'000'000;
    const AffordableLevels got = CountAffordableBaseSkillLevels(a.S(), 3, 60);
    EXPECT_EQ(got.count, 0);
    EXPECT_EQ(got.points_left, 2'000'000'000);
  }
}

TEST(RunBaseSkills, AllAffordableLevelsInOneRequestInTheEntrysOrder) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Role 9 is neither in the roles nor in the answer and gets no request; the list's order sets
  // the order of the raises.
  session::SetSettingIntList(a.S().settings, "基础功伙伴", {2, 9, 1});
  // 岳灵珊: 格挡 2 -> 5 for 30 points, the rest at her level; then 令狐冲's 格挡 with
  // what is left, one level; nothing else is affordable.
  a.Answer("Skill.Get_all_skills_info",
           "{'skill_point':41,'base_skills':[" + Entry(1, 10, 60) + "," + Entry(2, 2, 6) + "]}");
  a.Answer("Skill.Add_base_skill_point", "{}");
  a.Run(RunBaseSkills);
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Skill.Get_all_skills_info", "Skill.Add_base_skill_point",
                                      "Skill.Add_base_skill_point"}));
  EXPECT_EQ(a.Values("Skill.Add_base_skill_point", "role_id"), (std::vector<int64_t>{2, 1}));
  EXPECT_EQ(a.Values("Skill.Add_base_skill_point", "point"), (std::vector<int64_t>{3, 1}));
  EXPECT_EQ(a.Values("Skill.Add_base_skill_point", "base_skill_type"),
            (std::vector<int64_t>{7, 7}));
  EXPECT_EQ(a.Lines({"[技能]"}),
            (std::vector<std::string>{"[技能]岳灵珊升级基础功【格挡】,2->5", "[技能]升级成功",
                                      "[技能]令狐冲升级基础功【格挡】,10->11", "[技能]升级成功"}));
  // 41 less 30 for 岳灵珊 and 10 for role 1 leaves 1.
  EXPECT_EQ(a.S().player.skill_point, 1);

  // The next pass reads the raised levels without asking again.
  a.f.game.ForgetRecords();
  // 岳灵珊's 格挡 now stands at her level 5, so 15 points buy only role 1's 格挡, 11 to 12.
  a.S().player.skill_point = 15;
  session::SetSettingIntList(a.S().settings, "基础功伙伴", {2, 1});
  a.Run(RunBaseSkills);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Skill.Add_base_skill_point"});
  EXPECT_EQ(a.Values("Skill.Add_base_skill_point", "role_id"), std::vector<int64_t>{1});
  EXPECT_EQ(a.Lines({"[技能]"})[4], "[技能]令狐冲升级基础功【格挡】,11->12");
}

// Every skill at 59 with 1000 points gives each open type one level, in the definition's field
// order rather than Entry's writing order.
TEST(RunBaseSkills, PointsGoInTheDefinitionsFieldOrder) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingIntList(a.S().settings, "基础功伙伴", {1});
  a.Answer("Skill.Get_all_skills_info",
           "{'skill_point':1000,'base_skills':[" + Entry(1, 59, 59) + "]}");
  a.Answer("Skill.Add_base_skill_point", "{}");
  a.Run(RunBaseSkills);
  // 破击 (11) opens at role level 70: never raised.
  EXPECT_EQ(a.Values("Skill.Add_base_skill_point", "base_skill_type"),
            (std::vector<int64_t>{7, 8, 5, 2, 1, 9, 6, 3, 10, 4}));
}

TEST(RunBaseSkills, AnUnansweredRaiseLogsThePointsAndGoesOn) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingIntList(a.S().settings, "基础功伙伴", {2});
  // Info placed in the session, so no fetch is sent; only 格挡 at 4 is below her level 5, and the
  // silent raise logs a failure with the 41 points left unchanged.
  a.S().responses.skills_info = testing::Json("{'base_skills':[" + Entry(2, 4, 5) + "]}");
  a.S().player.skill_point = 41;
  a.Run(RunBaseSkills);
  EXPECT_EQ(a.Values("Skill.Add_base_skill_point", "base_skill_type"), (std::vector<int64_t>{7}));
  EXPECT_EQ(a.Lines({"[技能]"}), (std::vector<std::string>{"[技能]岳灵珊升级基础功【格挡】,4->5",
                                                           "[技能]岳灵珊升级失败，阅历=41"}));
  EXPECT_EQ(a.S().player.skill_point, 41);
}

// Closing at the first raise ends the pass: role 1 gets no request and the pass takes under 5000
// on the fixture's clock.
TEST(RunBaseSkills, TheLinkClosedAtARaiseEndsItQuietly) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingIntList(a.S().settings, "基础功伙伴", {2, 1});
  a.S().responses.skills_info =
      testing::Json("{'base_skills':[" + Entry(2, 4, 4) + "," + Entry(1, 4, 4) + "]}");
  a.S().player.skill_point = 500;
  a.CloseAt("Skill.Add_base_skill_point");
  const int64_t before = a.Now();
  a.Run(RunBaseSkills);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Skill.Add_base_skill_point"});
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace growth
