/*
 * Checks RunKendo against a scripted fixture. The first test covers each gate that should keep it
 * silent. The second test covers which stage it fights after asking Kendo.Info and how the day's
 * loss counter moves with the fight's status. Arm installs the stage table and settings that every
 * case shares. Each case then changes one input before a single RunKendo call. The assertions read
 * back the requests sent, the lines with the [十二剑道] prefix and counters.kendo_fights.
 */
#include "activities/chores/run_kendo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "activities/chores/fight_script.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing::PlayFights;

// Stages 5 (level 60), 6 (level 61) and 13; the player is of level 60.
void Arm(ChoresFixture& a) {
  // The feature level starts at 30; the "feature locked" case replaces it with 51, which the test
  // expects to close the gate.
  a.SetFeature("剑道", 30);
  a.Setting("自动十二剑道", true);
  // Rows are keyed by stage, and the fifth member is the level the comment above gives. Stage 13
  // has level 1 and is the top, so the player can always meet its level.
  a.Table("KendoList", "{'5':[5,'问心剑',0,0,60],'6':[6,'无情剑',0,0,61],'13':[13,'天剑',0,0,1]}");
}

TEST(RunKendo, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"feature locked", [](ChoresFixture& a) { a.SetFeature("剑道", 51); }},
      {"a timed event due",
       [](ChoresFixture& a) {
         a.SetFeature("剑气之争", 30);
         a.Setting("自动剑气之争", true);
         // A camp window of 0 makes the event due. In the sweep test a window of 100 leaves the
         // run free.
         a.S().events.camp.window = 0;
       }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动十二剑道", false); }},
      {"three losses today", [](ChoresFixture& a) { a.S().counters.kendo_fights = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Answer("Kendo.Info", "{'kendo_level':4}");
    // A winning fight and an answer are both scripted, so only the closed gate can explain an
    // empty request list.
    PlayFights(a, {1});
    c.close(a);
    RunKendo(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// Trace: the answer reports stage 4, so stage 5 is next, and its level 60 matches the player's.
// Stage 5 is therefore fought with battle_type 15. A reported 5 points at stage 6, which needs
// level 61; nothing is fought and the losses jump to 3, the same count that closes the day's gate.
TEST(RunKendo, FightsTheNextStageWithinTheDaysLosses) {
  struct Case {
    const char* name;
    std::optional<int> reached;  // the answer's stage; none: no answer
    int losses_before;
    int status;      // of the fight, when one comes
    int64_t fought;  // the stage fought; 0: none
    std::vector<std::string> lines;
    int losses_after;
  };
  const Case cases[] = {
      {"a win clears the losses", 4, 2, 1, 5, {"[十二剑道]挑战：问心剑"}, 0},
      {"a loss counts", 4, 1, 2, 5, {"[十二剑道]挑战：问心剑"}, 2},
      {"the third loss in a row", 4, 2, 2, 5, {"[十二剑道]挑战：问心剑"}, 3},
      {"a fight without result changes nothing", 4, 1, 0, 5, {"[十二剑道]挑战：问心剑"}, 1},
      {"a stage above the player's level", 5, 0, 1, 0, {}, 3},
      {"the top", 13, 0, 1, 0, {"[十二剑道]已经挑战最高级了"}, 3},
      {"a stage the tables lack below the top", 7, 0, 1, 0, {}, 3},
      {"no answer", std::nullopt, 1, 1, 0, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // The player's own kendo_level is 12 here, yet the fought stage follows the answer's stage in
    // every case.
    a.S().player.kendo_level = 12;
    a.S().counters.kendo_fights = c.losses_before;
    // In the "no answer" case Kendo.Info is still sent but gets no reply. Nothing is fought then,
    // and the loss counter keeps its value.
    if (c.reached) a.Answer("Kendo.Info", "{'kendo_level':" + std::to_string(*c.reached) + "}");
    PlayFights(a, {c.status});

    RunKendo(a.s);

    EXPECT_EQ(a.Count("Kendo.Info"), 1u);
    EXPECT_EQ(a.Count("Battle.Start_battle"), c.fought ? 1u : 0u);
    if (c.fought) {
      const protocol::JsonValue start = a.Last("Battle.Start_battle");
      EXPECT_EQ(protocol::JsonMemberInt(start, "battle_type"), 15);
      EXPECT_EQ(protocol::JsonMemberInt64(start, "battle_id"), c.fought);
    }
    EXPECT_EQ(a.Lines({"[十二剑道]"}), c.lines);
    EXPECT_EQ(a.S().counters.kendo_fights, c.losses_after);
  }
}

}  // namespace
}  // namespace chores
