/*
 * Tests RunFreePainting through SoulFixture. Arm opens every gate, and each test answers
 * Cycle_paint_master.Info with a paint_num, runs once, then checks the requests, the
 * free_paintings count and the log. The cases show the run asks Info once and sets the count to
 * three minus paint_num, capped at three. It then sends one Paint per painting left, and each
 * answered Paint takes one off.
 */
#include "activities/growth/run_free_painting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/soul_fixture.h"

namespace growth {
namespace {

using testing::SoulFixture;

// The setting on and one painting left open the gates; ids 31 and 32 in the Paint answer name the
// table's two rewards.
void Arm(SoulFixture& a) {
  a.Setting("自动免费作画", true);
  a.S().counters.free_paintings = 1;
  a.Table("CyclePaintMasterList", "{'31':[31,'山水残卷'],'32':[32,'美人图']}");
  a.Answer("Cycle_paint_master.Paint", "{'ids':[{'id':31},{'id':32}]}");
}

TEST(RunFreePainting, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](SoulFixture& a) { a.S().state = 2; }},
      {"setting off", [](SoulFixture& a) { a.Setting("自动免费作画", false); }},
      {"none left", [](SoulFixture& a) { a.S().counters.free_paintings = 0; }},
      {"below zero", [](SoulFixture& a) { a.S().counters.free_paintings = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Info is answered so that a gate letting the run through would show up as a request.
    a.Answer("Cycle_paint_master.Info", "{'paint_num':1}");
    c.close(a);
    RunFreePainting(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunFreePainting, PaintsWhatTheDayLeaves) {
  struct Case {
    int paint_num;
    size_t paintings;
    int32_t left_after;
  };
  // 4 made leaves -1, which the day change keeps: idle until the next login.
  // A count made below zero still leaves only the day's three.
  const Case cases[] = {{1, 2, 0}, {0, 3, 0}, {3, 0, 0}, {4, 0, -1}, {-100, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paint_num);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // paint_num 1 gives 3 − 1 = 2, so two Paints go out, each with senior_paint 0, and the count
    // ends at 0.
    a.Answer("Cycle_paint_master.Info", "{'paint_num':" + std::to_string(c.paint_num) + "}");
    RunFreePainting(a.s);
    EXPECT_EQ(a.Count("Cycle_paint_master.Info"), 1u);
    EXPECT_EQ(a.Values("Cycle_paint_master.Paint", "senior_paint"),
              std::vector<int64_t>(c.paintings, 0));
    EXPECT_EQ(a.S().counters.free_paintings, c.left_after);
  }
}

// Each painting logs the free-painting line, then the reward names looked up from the answer's
// ids, each followed by a semicolon.
TEST(RunFreePainting, TheLogOfTwoPaintings) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Answer("Cycle_paint_master.Info", "{'paint_num':1}");
  RunFreePainting(a.s);
  EXPECT_EQ(
      a.Lines({"[魔画大师]"}),
      (std::vector<std::string>{"[魔画大师]免费作画", "[魔画大师]作画,获得:山水残卷;美人图;",
                                "[魔画大师]免费作画", "[魔画大师]作画,获得:山水残卷;美人图;"}));
}

// With no Info answer the run stops after that one request and the armed count stays 1.
TEST(RunFreePainting, AnUnansweredAskKeepsTheCount) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  RunFreePainting(a.s);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Cycle_paint_master.Info"});
  EXPECT_EQ(a.S().counters.free_paintings, 1);
}

// paint_num 0 gives three paintings; closing the link at the first Paint ends the run with the
// count still 3, so an unanswered painting is not taken off.
TEST(RunFreePainting, ALinkClosedMidRunEndsItQuietly) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Answer("Cycle_paint_master.Info", "{'paint_num':0}");
  a.f.game.On(
      "Cycle_paint_master.Paint",
      [](testing::FakeGameServer& g, const testing::ReceivedRequest&) { g.CloseClients(); });
  RunFreePainting(a.s);
  EXPECT_EQ(a.Count("Cycle_paint_master.Paint"), 1u);
  EXPECT_EQ(a.S().counters.free_paintings, 3);
}

}  // namespace
}  // namespace growth
