/*
 * Tests RunSkeletonTraining through GrowthFixture. A pass asks Role.Get_skeleton and saves any
 * pending temp values first. Then, for each unit of the stack at 20, it sends Role.Train_skeleton,
 * logs the gains, saves, and refreshes the role info and fighter numbers. Values builds a skeleton
 * answer. At player level 10, a pass whose look finds the values capped trains nothing and
 * switches the auto setting off.
 */
#include "activities/growth/run_skeleton_training.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/growth/growth_fixture.h"

namespace growth {
namespace {

using session::ItemEntry;
using testing::GrowthFixture;

// Partner 2 chosen; the answers of the save, the role and the fighter numbers.
void Arm(GrowthFixture& a) {
  a.SetFeature("根骨", 20);
  a.Setting("自动灵符培养", true);
  // Every Values answer carries role_id 2 to match this choice.
  session::SetSettingInt(a.S().settings, "灵符培养伙伴", 2);
  a.Answer("Role.Save_skeleton", "{}");
  a.Answer("Role.Get_role_info", "{'role_id':2,'level':30}");
  // An empty list answers the fighter-number request that follows each save.
  a.Answer("Role.Get_module_fighter_num", "{'fighter_nums':[]}");
}

// bt, st and mt are the pending temps; all zero means nothing is pending, so no Save comes before
// the first round.
std::string Values(int blood, int skeleton, int meridians, int bt = 0, int st = 0, int mt = 0) {
  return "{'role_id':2,'blood':" + std::to_string(blood) +
         ",'skeleton':" + std::to_string(skeleton) + ",'meridians':" + std::to_string(meridians) +
         ",'blood_temp':" + std::to_string(bt) + ",'skeleton_temp':" + std::to_string(st) +
         ",'meridians_temp':" + std::to_string(mt) + ",'training':0}";
}

// Each round gains 3, 2 and 1 on (95, 92, 81).
void Rounds(GrowthFixture& a) {
  // Shared so that each call of the handler advances the same round count.
  auto round = std::make_shared<int>(0);
  a.f.game.On("Role.Train_skeleton", [round](testing::FakeGameServer& g,
                                             const testing::ReceivedRequest& r) {
    ++*round;
    // Round n answers temps (95 + 3n, 92 + 2n, 81 + n); because the values are saved after each
    // round, every round gains the same amounts over the last.
    g.SendToClient(r.client, g.Frame("Role.Train_skeleton",
                                     "{'blood_temp':" + std::to_string(95 + 3 * *round) +
                                         ",'skeleton_temp':" + std::to_string(92 + 2 * *round) +
                                         ",'meridians_temp':" + std::to_string(81 + *round) + "}"));
  });
}

TEST(RunSkeletonTraining, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(GrowthFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](GrowthFixture& a) { a.S().state = 2; }},
      {"setting off", [](GrowthFixture& a) { a.Setting("自动灵符培养", false); }},
      {"locked", [](GrowthFixture& a) { a.SetFeature("根骨", 51); }},
      {"no talisman",
       [](GrowthFixture& a) {
         a.S().items = {ItemEntry{}, {633, 8, 3, 0, 0}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().items = {ItemEntry{}, {632, 8, 3, 0, 0}};
    a.Answer("Role.Get_skeleton", Values(10, 10, 10));
    Rounds(a);
    c.close(a);
    a.Run(RunSkeletonTraining);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[根骨培养]"}).empty());
  }
}

// After Get_skeleton the pending (95, 92, 81) is saved; then each of the three units gives Train,
// Save, Get_role_info and Get_module_fighter_num. All four saves carry is_save 1 and every fighter
// request carries type 11. The spent stack is removed while the setting stays on.
TEST(RunSkeletonTraining, APendingResultSavedFirstThenARoundATalisman) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {749, 8, 1, 0, 0}, {632, 20, 3, 0, 0}};
  // The pending values lie below the current ones and are saved all the same.
  a.Answer("Role.Get_skeleton", Values(100, 90, 80, 95, 92, 81));
  Rounds(a);
  a.Run(RunSkeletonTraining);
  const std::vector<std::string> round = {"Role.Train_skeleton", "Role.Save_skeleton",
                                          "Role.Get_role_info", "Role.Get_module_fighter_num"};
  std::vector<std::string> expected = {"Role.Get_skeleton", "Role.Save_skeleton"};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), round.begin(), round.end());
  EXPECT_EQ(a.Requests(), expected);
  EXPECT_EQ(a.Values("Role.Train_skeleton", "pos"), (std::vector<int64_t>{20, 20, 20}));
  EXPECT_EQ(a.Values("Role.Train_skeleton", "train_type"), (std::vector<int64_t>{1, 1, 1}));
  EXPECT_EQ(a.Values("Role.Train_skeleton", "role_id"), (std::vector<int64_t>{2, 2, 2}));
  EXPECT_EQ(a.Values("Role.Save_skeleton", "is_save"), (std::vector<int64_t>{1, 1, 1, 1}));
  EXPECT_EQ(a.Values("Role.Get_module_fighter_num", "fighter_type"),
            (std::vector<int64_t>{11, 11, 11}));
  std::vector<std::string> lines = {"[根骨培养]查看", "[根骨培养]保存"};
  for (int i = 0; i < 3; ++i) {
    lines.insert(lines.end(),
                 {"[根骨培养]灵符培养", "[根骨培养]气血+3,骨络+2,经脉+1", "[根骨培养]保存"});
  }
  EXPECT_EQ(a.Lines({"[根骨培养]"}), lines);
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{ItemEntry{}, {749, 8, 1, 0, 0}}));
  EXPECT_TRUE(session::SettingBool(a.S().settings, "自动灵符培养"));
}

// At level 10, 60, 61, 60 counts as capped and 60, 61, 59 does not; a pending 60, 60, 60 counts as
// already gained, so it caps too.
TEST(RunSkeletonTraining, TheCapAtLevelTen) {
  struct Case {
    const char* name;
    std::string skeleton;
    bool trained;
  };
  const Case cases[] = {
      {"60, 61, 60 at the cap", Values(60, 61, 60), false},
      {"meridians 59 below it", Values(60, 61, 59), true},
      {"a pending result that reaches it", Values(50, 50, 50, 60, 60, 60), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().player.level = 10;
    a.S().items = {ItemEntry{}, {632, 20, 1, 0, 0}};
    a.Answer("Role.Get_skeleton", c.skeleton);
    Rounds(a);
    a.Run(RunSkeletonTraining);
    // A capped look sends no round and turns the setting off; a round that is allowed leaves it
    // on.
    EXPECT_EQ(a.Count("Role.Train_skeleton"), c.trained ? 1u : 0u);
    EXPECT_EQ(session::SettingBool(a.S().settings, "自动灵符培养"), c.trained);
    if (!c.trained) {
      EXPECT_EQ(a.Lines({"[根骨培养]"}).back(), "[根骨培养]培养到上限了");
    }
  }
}

// One round takes (58, 59, 59) to (60, 60, 61), logged as +2, +1, +2. The pass then logs the cap
// and stops with four units left, but keeps the setting on. The next pass sees the capped look,
// sends no round and only then turns the setting off.
TEST(RunSkeletonTraining, TheCapReachedByARoundSwitchesItOffOnTheNextPass) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().player.level = 10;
  a.S().items = {ItemEntry{}, {632, 20, 5, 0, 0}};
  auto looks = std::make_shared<int>(0);
  a.f.game.On(
      "Role.Get_skeleton", [looks](testing::FakeGameServer& g, const testing::ReceivedRequest& r) {
        g.SendToClient(r.client, g.Frame("Role.Get_skeleton",
                                         ++*looks == 1 ? Values(58, 59, 59) : Values(60, 60, 61)));
      });
  a.Answer("Role.Train_skeleton", "{'blood_temp':60,'skeleton_temp':60,'meridians_temp':61}");
  a.Run(RunSkeletonTraining);
  EXPECT_EQ(a.Lines({"[根骨培养]"}),
            (std::vector<std::string>{"[根骨培养]查看", "[根骨培养]灵符培养",
                                      "[根骨培养]气血+2,骨络+1,经脉+2", "[根骨培养]保存",
                                      "[根骨培养]培养到上限了"}));
  EXPECT_TRUE(session::SettingBool(a.S().settings, "自动灵符培养"));
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{ItemEntry{}, {632, 20, 4, 0, 0}}));

  a.Run(RunSkeletonTraining);
  EXPECT_EQ(a.Count("Role.Train_skeleton"), 1u);
  EXPECT_FALSE(session::SettingBool(a.S().settings, "自动灵符培养"));
  EXPECT_EQ(a.Lines({"[根骨培养]"}).back(), "[根骨培养]培养到上限了");
}

// Gains are taken from the values the run keeps, not from a Get_skeleton answer that lands later,
// so both rounds log +3, +2, +1.
TEST(RunSkeletonTraining, AnotherAnswerInTheSharedSlotDoesNotChangeTheGains) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {632, 20, 2, 0, 0}};
  a.Answer("Role.Get_skeleton", Values(95, 92, 81));
  // Someone else's look at a skeleton lands in the slot while the round waits.
  a.f.game.On("Role.Train_skeleton",
              [](testing::FakeGameServer& g, const testing::ReceivedRequest&) {
                g.Push("Role.Get_skeleton", Values(7, 7, 7));
              });
  Rounds(a);
  a.Run(RunSkeletonTraining);
  EXPECT_EQ(a.Lines({"[根骨培养]"})[2], "[根骨培养]气血+3,骨络+2,经脉+1");
  EXPECT_EQ(a.Lines({"[根骨培养]"})[5], "[根骨培养]气血+3,骨络+2,经脉+1");
}

// With the round unanswered, the pass ends and the stack keeps all three units.
TEST(RunSkeletonTraining, AnUnansweredRoundEndsThePassWithTheCountKept) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {632, 20, 3, 0, 0}};
  a.Answer("Role.Get_skeleton", Values(10, 10, 10));
  a.Run(RunSkeletonTraining);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Role.Get_skeleton", "Role.Train_skeleton"}));
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{ItemEntry{}, {632, 20, 3, 0, 0}}));
}

// Closing the link at the first round ends the pass in under 5000 on the fixture's clock.
TEST(RunSkeletonTraining, TheLinkClosedAtARoundEndsItQuietly) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {632, 20, 3, 0, 0}};
  a.Answer("Role.Get_skeleton", Values(10, 10, 10));
  a.CloseAt("Role.Train_skeleton");
  const int64_t before = a.Now();
  a.Run(RunSkeletonTraining);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Role.Get_skeleton", "Role.Train_skeleton"}));
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace growth
