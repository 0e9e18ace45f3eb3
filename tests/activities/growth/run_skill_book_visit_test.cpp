/*
 * Tests RunSkillBookVisit through GrowthFixture. With the feature and setting on, a run sends one
 * Skill_book.Visit per unit of each 387 stack, starting from the last entry of the item list. It
 * logs each visit and any pages the answer reports, and removes a stack once it is emptied. An
 * unanswered visit stops the run, and a bag list replaced mid-run is the one the run follows.
 */
#include "activities/growth/run_skill_book_visit.h"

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

void Arm(GrowthFixture& a) {
  a.SetFeature("秘籍领悟", 20);
  a.Setting("自动英雄帖寻访", true);
}

TEST(RunSkillBookVisit, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(GrowthFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](GrowthFixture& a) { a.S().state = 2; }},
      {"setting off", [](GrowthFixture& a) { a.Setting("自动英雄帖寻访", false); }},
      {"locked", [](GrowthFixture& a) { a.SetFeature("秘籍领悟", 51); }},
      {"no invitation",
       [](GrowthFixture& a) {
         a.S().items = {ItemEntry{}, {386, 8, 2, 0, 0}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // A 387 stack at 8 opens the item gate; the no-invitation case swaps it for 386.
    a.S().items = {ItemEntry{}, {387, 8, 2, 0, 0}};
    a.Answer("Skill_book.Visit", "{'page_num':1,'gold_page_num':0}");
    c.close(a);
    a.Run(RunSkillBookVisit);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[英雄帖寻访]"}).empty());
  }
}

// Visits go 20, 20, then 8, skipping the stack at 9. Only the first answer has pages, so only it
// adds a pages line, and both 387 stacks are gone at the end.
TEST(RunSkillBookVisit, EveryUnitOfEveryStackFromTheLastEntry) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {387, 8, 1, 0, 0}, {749, 9, 4, 0, 0}, {387, 20, 2, 0, 0}};
  auto visits = std::make_shared<int>(0);
  a.f.game.On(
      "Skill_book.Visit", [visits](testing::FakeGameServer& g, const testing::ReceivedRequest& r) {
        g.SendToClient(r.client, g.Frame("Skill_book.Visit",
                                         ++*visits == 1 ? "{'page_num':3,'gold_page_num':1}"
                                                        : "{'page_num':0,'gold_page_num':0}"));
      });
  a.Run(RunSkillBookVisit);
  EXPECT_EQ(a.Values("Skill_book.Visit", "pos"), (std::vector<int64_t>{20, 20, 8}));
  EXPECT_EQ(
      a.Lines({"[英雄帖寻访]", "[英雄帖拜访]"}),
      (std::vector<std::string>{"[英雄帖寻访]寻访", "[英雄帖拜访]获得秘籍残页：3;获得金色残页：1",
                                "[英雄帖寻访]寻访", "[英雄帖寻访]寻访"}));
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{ItemEntry{}, {749, 9, 4, 0, 0}}));
}

// The first visit is answered and the second is not, so the stack at 20 loses one unit and the
// stack at 8 is never reached.
TEST(RunSkillBookVisit, TheSecondVisitUnansweredKeepsTwo) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {387, 8, 5, 0, 0}, {387, 20, 3, 0, 0}};
  auto visits = std::make_shared<int>(0);
  a.f.game.On("Skill_book.Visit",
              [visits](testing::FakeGameServer& g, const testing::ReceivedRequest& r) {
                if (++*visits == 1) {
                  g.SendToClient(r.client, g.Frame("Skill_book.Visit", "{'page_num':1}"));
                }
              });
  a.Run(RunSkillBookVisit);
  EXPECT_EQ(a.Values("Skill_book.Visit", "pos"), (std::vector<int64_t>{20, 20}));
  EXPECT_EQ(a.S().items,
            (std::vector<ItemEntry>{ItemEntry{}, {387, 8, 5, 0, 0}, {387, 20, 2, 0, 0}}));
}

// The pushed list holds just the stack at 20 with 2 units. So two more visits come from it and
// none from the stack at 8, and the list ends empty because the pushed one had nothing else.
TEST(RunSkillBookVisit, AStackGoneFromAReplacedListIsLeftAlone) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {387, 8, 2, 0, 0}, {387, 20, 3, 0, 0}};
  // The bag's answer during the first visit: only the stack at 20, with 2 left.
  a.f.game.On(
      "Skill_book.Visit", [](testing::FakeGameServer& g, const testing::ReceivedRequest& r) {
        g.Push("Item.Get_all_items",
               "{'items':[{'item_id':387,'pos':20,'num':2,'strengthen_level':0,'is_private':0}],"
               "'unlock_bag_pos':60,'unlock_storage_pos':80}");
        g.SendToClient(r.client, g.Frame("Skill_book.Visit", "{'page_num':0}"));
      });
  a.Run(RunSkillBookVisit);
  EXPECT_EQ(a.Values("Skill_book.Visit", "pos"), (std::vector<int64_t>{20, 20, 20}));
  EXPECT_TRUE(a.S().items.empty());
}

// Closing the link at the first visit ends the run in under 5000 on the fixture's clock.
TEST(RunSkillBookVisit, TheLinkClosedAtAVisitEndsItQuietly) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {ItemEntry{}, {387, 8, 2, 0, 0}};
  a.CloseAt("Skill_book.Visit");
  const int64_t before = a.Now();
  a.Run(RunSkillBookVisit);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Skill_book.Visit"});
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace growth
