/*
 * Runs RunSwordDivination against scripted answers for Sword_divination.Info,
 * Practice.End_practice and Sword_divination.Divination. Arm turns the setting on, grants the
 * day's two divinations, and answers the info request with a times count and a starting index. The
 * tests check which requests went out, the log lines, the final value in responses.number and the
 * remaining count. They pin that practice is ended before the first divination, that the run stops
 * once the value reaches 90 or the divinations are spent, and that the count is cleared only by a
 * run that completes.
 */
#include "activities/growth/run_sword_divination.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/soul_fixture.h"

namespace growth {
namespace {

using testing::SoulFixture;

void Arm(SoulFixture& a, int times, int index) {
  a.Setting("自动剑卜", true);
  a.S().counters.divinations = 2;
  a.Answer("Sword_divination.Info",
           "{'times':" + std::to_string(times) + ",'index':" + std::to_string(index) + "}");
  a.Answer("Practice.End_practice", "{}");
}

TEST(RunSwordDivination, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> close;
  };
  const Case cases[] = {
      {"setting off", [](SoulFixture& a) { a.Setting("自动剑卜", false); }},
      {"a mission sweep running", [](SoulFixture& a) { a.S().timers.sweep_countdown = 30; }},
      {"none left", [](SoulFixture& a) { a.S().counters.divinations = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 0, 10);
    // Practice is shown as running, so a run that passes every gate ends it first.
    a.S().run_state.practice_status = 1;
    c.close(a);
    RunSwordDivination(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunSwordDivination, DivinesUntilTheValueReaches90) {
  struct Case {
    const char* name;
    int times;
    int index;
    std::vector<std::string> nums;
    size_t divinations;
    int32_t value_after;
  };
  const Case cases[] = {
      {"85 and 10", 0, 85, {"{'num':10}", "{'num':10}"}, 1, 95},
      {"two below 90", 0, 10, {"{'num':20}", "{'num':30}"}, 2, 60},
      {"one left of two", 1, 10, {"{'num':20}", "{'num':30}"}, 1, 30},
      // A count made below zero still leaves only the day's two.
      {"-100 made", -100, 10, {"{'num':1}", "{'num':1}", "{'num':1}", "{'num':1}"}, 2, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.times, c.index);
    a.S().run_state.practice_status = 1;
    a.Sequence("Sword_divination.Divination", c.nums);
    RunSwordDivination(a.s);
    std::vector<std::string> expected = {"Sword_divination.Info", "Practice.End_practice"};
    // Info and End_practice come first, then one Divination request for each divination made.
    expected.insert(expected.end(), c.divinations, "Sword_divination.Divination");
    EXPECT_EQ(a.Requests(), expected);
    EXPECT_EQ(a.Lines({"[剑卜]"}), std::vector<std::string>(c.divinations, "[剑卜]剑卜"));
    EXPECT_EQ(a.S().responses.number, c.value_after);
    // The count is cleared whether the value reached 90 or the divinations ran out.
    EXPECT_EQ(a.S().counters.divinations, 0);
  }
}

TEST(RunSwordDivination, At90TheDayIsDoneWithoutEndingPractice) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  // Index 90 already meets the target, so no divination is made and practice is not ended.
  Arm(a, 0, 90);
  a.S().run_state.practice_status = 1;
  RunSwordDivination(a.s);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Sword_divination.Info"});
  EXPECT_EQ(a.S().counters.divinations, 0);
  // The next pass sends nothing at all.
  RunSwordDivination(a.s);
  EXPECT_EQ(a.Requests().size(), 1u);
  EXPECT_EQ(a.S().run_state.practice_status, 1);
}

TEST(RunSwordDivination, AnUnansweredAskKeepsTheCount) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  a.Setting("自动剑卜", true);
  a.S().counters.divinations = 2;
  a.S().run_state.practice_status = 1;
  RunSwordDivination(a.s);
  // With no info answer the run stops after its first request, and neither practice nor the count
  // is touched.
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Sword_divination.Info"});
  EXPECT_EQ(a.S().counters.divinations, 2);
}

TEST(RunSwordDivination, ALinkClosedMidRunEndsItQuietly) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 0, 10);
  a.f.game.On(
      "Sword_divination.Divination",
      [](testing::FakeGameServer& g, const testing::ReceivedRequest&) { g.CloseClients(); });
  RunSwordDivination(a.s);
  EXPECT_EQ(a.Count("Sword_divination.Divination"), 1u);
  EXPECT_EQ(a.S().counters.divinations, 2);
}

}  // namespace
}  // namespace growth
