/*
 * Tests RunPaint through GrowthFixture in its two parts: climbing the mission ladder with Battle
 * requests, and painting, which spends bag stacks through Paint.General_paint or
 * Paint.Ingot_paint. Key fixes the paint_key of the Paint.Info answer. Fights scripts every battle
 * to start, ready both sides and end in one round with a chosen status. The paint_battles count of
 * defeats ends the day at four, and an unanswered or closed request ends a run.
 */
#include "activities/growth/run_paint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/growth_fixture.h"

namespace growth {
namespace {

using session::ItemEntry;
using testing::GrowthFixture;

// Missions 1 to 5 need levels 10 to 50, keys 101 to 105; the player is level 35.
void Arm(GrowthFixture& a) {
  a.SetFeature("魔画", 20);
  a.Setting("自动魔画挑战", true);
  a.Table("PaintMissionList",
          "{'1':[1,'山鬼图',10,101],'2':[2,'洛神图',20,102],'3':[3,'钟馗图',30,103],"
          "'4':[4,'夜宴图',40,104],'5':[5,'百鬼图',50,105]}");
  a.Table("PaintList", "{'9':[9,'残卷']}");
  // This lets the ladder reach mission 3 but not mission 4, the case TheLadder calls as far as the
  // level allows.
  a.S().player.level = 35;
  a.S().items = {ItemEntry{}};
}

// The key marks the last mission cleared: the ladder fights the mission after it, or mission 1
// when no mission has that key.
void Key(GrowthFixture& a, int key) {
  a.Answer("Paint.Info", "{'paint_key':" + std::to_string(key) + ",'paints':[]}");
}

// Every fight: started, both ready, one round with the given status.
void Fights(GrowthFixture& a, int status) {
  a.f.game.Reply("Battle.Start_battle", "Battle.Start_battle", a.StartBattle());
  a.f.game.On("Battle.Start_ready",
              [](testing::FakeGameServer& g, const testing::ReceivedRequest&) {
                g.Push("Battle.Start_ready",
                       "{'ready_pid':" + std::to_string(activities::testing::kOwnId) + "}");
                g.Push("Battle.Start_ready",
                       "{'ready_pid':" + std::to_string(activities::testing::kRivalId) + "}");
              });
  // Status 1 leaves the defeat count alone and status 2 adds one, as TheLadder shows.
  a.f.game.Reply("Battle.Next_round", "Battle.Next_round",
                 testing_support::Round(status, 0, 1, activities::testing::kOwnId,
                                        activities::testing::kRivalId));
}

// Four defeats, or challenges off with nothing to paint, close the run; the advanced-painting
// setting alone does not open painting, even with a stack present.
TEST(RunPaint, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(GrowthFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](GrowthFixture& a) { a.S().state = 2; }},
      {"locked", [](GrowthFixture& a) { a.SetFeature("魔画", 51); }},
      {"four defeats today, no painting",
       [](GrowthFixture& a) { a.S().counters.paint_battles = 4; }},
      {"challenges off, no painting", [](GrowthFixture& a) { a.Setting("自动魔画挑战", false); }},
      {"only the advanced setting",
       [](GrowthFixture& a) {
         a.Setting("自动魔画挑战", false);
         a.Setting("魔画高级作画", true);
         a.S().items = {ItemEntry{}, {773, 9, 2, 0, 0}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Key(a, 102);
    Fights(a, 1);
    c.close(a);
    a.Run(RunPaint);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// With key 103 the next mission is beyond the level, so no fight is sent and the count jumps to 4;
// with key 105 all is cleared and the count stays as it was.
TEST(RunPaint, TheLadder) {
  struct Case {
    const char* name;
    int key;
    int status;  // of the fight
    int defeats_before;
    std::vector<int64_t> battle_ids;
    int defeats_after;
  };
  const Case cases[] = {
      {"none cleared: mission 1", 0, 1, 0, {1}, 0},
      {"a key no mission has: mission 1", 999, 1, 0, {1}, 0},
      {"mission 2 cleared: mission 3", 102, 1, 0, {3}, 0},
      {"mission 3 cleared: as far as the level allows", 103, 1, 0, {}, 4},
      {"mission 5 cleared: nothing", 105, 1, 2, {}, 2},
      {"a lost fight counts", 102, 2, 0, {3}, 1},
      {"the fourth lost fight ends the day", 102, 2, 3, {3}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Key(a, c.key);
    Fights(a, c.status);
    a.S().counters.paint_battles = c.defeats_before;
    a.Run(RunPaint);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), c.battle_ids);
    EXPECT_EQ(a.S().counters.paint_battles, c.defeats_after);
    // A fight that is sent carries battle_type 20, and its log names the mission taken from the
    // table by battle id.
    if (!c.battle_ids.empty()) {
      EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"), std::vector<int64_t>{20});
      EXPECT_EQ(a.Lines({"[魔画]"}).front(),
                c.battle_ids[0] == 3 ? "[魔画]挑战:钟馗图" : "[魔画]挑战:山鬼图");
    }
  }
}

// Every fight is lost: passes one to four each ask Info and fight once, and the fifth, with the
// count at 4, sends neither.
TEST(RunPaint, AfterFourDefeatsTheNextPassFightsNoMore) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Key(a, 102);
  Fights(a, 2);
  for (int pass = 0; pass < 5; ++pass) a.Run(RunPaint);
  EXPECT_EQ(a.Count("Battle.Start_battle"), 4u);
  EXPECT_EQ(a.Count("Paint.Info"), 4u);
  EXPECT_EQ(a.S().counters.paint_battles, 4);
}

// With 魔画作画类别 set to 2, each General_paint spends one unit from the stack at 20 and carries
// paint_type 2; the run ends when that stack is used up.
TEST(RunPaint, ThreePigmentsThreeRequestsOfOneUnitThenTheRunEnds) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动魔画挑战", false);
  a.Setting("自动魔画作画", true);
  session::SetSettingInt(a.S().settings, "魔画作画类别", 2);
  a.S().items = {ItemEntry{}, {749, 8, 5, 0, 0}, {773, 9, 2, 0, 0}, {749, 20, 3, 0, 0}};
  a.Answer("Paint.General_paint", "{'paint_id':9}");
  a.Run(RunPaint);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Paint.General_paint", "Paint.General_paint",
                                                    "Paint.General_paint"}));
  for (const protocol::JsonValue& request : a.All("Paint.General_paint")) {
    const protocol::JsonValue unit =
        protocol::JsonArrayElement(protocol::JsonGetMember(request, "items"), 0);
    EXPECT_EQ(protocol::JsonMemberInt(unit, "pos"), 20);
    EXPECT_EQ(protocol::JsonMemberInt(unit, "num"), 1);
    EXPECT_EQ(protocol::JsonMemberInt(request, "paint_type"), 2);
  }
  // Each painting logs its kind, then the fragment named by the answer's paint_id through
  // PaintList.
  EXPECT_EQ(
      a.Lines({"[魔画]"}),
      (std::vector<std::string>{"[魔画]普通作画", "[魔画]获得碎片:残卷", "[魔画]普通作画",
                                "[魔画]获得碎片:残卷", "[魔画]普通作画", "[魔画]获得碎片:残卷"}));
  // Advanced pigments stay without their setting; the other stack waits for the next pass.
  EXPECT_EQ(a.S().items,
            (std::vector<ItemEntry>{ItemEntry{}, {749, 8, 5, 0, 0}, {773, 9, 2, 0, 0}}));
}

// With the advanced setting on, the stack at 9 is spent by one Ingot_paint per unit and then
// removed. No General_paint follows in that run, so the stack at 8 stays. An answer listing two
// paint_ids logs two names.
TEST(RunPaint, AnAdvancedStackNearerTheEndIsSpentFirst) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动魔画挑战", false);
  a.Setting("自动魔画作画", true);
  a.Setting("魔画高级作画", true);
  a.S().items = {ItemEntry{}, {749, 8, 1, 0, 0}, {773, 9, 2, 0, 0}};
  a.Answer("Paint.Ingot_paint", "{'paints':[{'paint_id':9},{'paint_id':9}]}");
  a.Run(RunPaint);
  EXPECT_EQ(a.Values("Paint.Ingot_paint", "item_pos"), (std::vector<int64_t>{9, 9}));
  EXPECT_EQ(a.Count("Paint.General_paint"), 0u);
  EXPECT_EQ(a.Lines({"[魔画]"})[1], "[魔画]获得碎片:残卷;残卷;");
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{ItemEntry{}, {749, 8, 1, 0, 0}}));
}

// Without the category setting paint_type is 0; three unanswered paintings stop the run and no
// stack loses a unit.
TEST(RunPaint, ThreeUnansweredPaintingsInARowEndTheRun) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动魔画挑战", false);
  a.Setting("自动魔画作画", true);
  a.S().items = {ItemEntry{}, {749, 8, 4, 0, 0}, {749, 20, 2, 0, 0}};
  a.Run(RunPaint);
  EXPECT_EQ(a.Values("Paint.General_paint", "paint_type"), (std::vector<int64_t>{0, 0, 0}));
  EXPECT_EQ(a.S().items,
            (std::vector<ItemEntry>{ItemEntry{}, {749, 8, 4, 0, 0}, {749, 20, 2, 0, 0}}));
}

// The link closes at the first painting; the run must return within 5000 on the fixture's clock
// instead of waiting for the answer.
TEST(RunPaint, TheLinkClosedAtAPaintingEndsItQuietly) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动魔画挑战", false);
  a.Setting("自动魔画作画", true);
  a.S().items = {ItemEntry{}, {749, 8, 4, 0, 0}};
  a.CloseAt("Paint.General_paint");
  const int64_t before = a.Now();
  a.Run(RunPaint);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Paint.General_paint"});
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace growth
