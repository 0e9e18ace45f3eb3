/*
 * Checks RunPractice on a ChoresFixture. Each test arms the practice chore, changes one piece of
 * session state and runs a single pass. It then compares the requests the fake server received,
 * and the practice status and countdown left behind, with what the case expects. Closed gates must
 * send nothing. An idle character starts practice, first walking if it stands away from the town's
 * point. A countdown at zero ends it, and an unanswered start leaves the status at 0.
 */
#include "activities/chores/run_practice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using testing::ChoresFixture;

// Unlocks the feature at level 30, switches its setting on, plays the town and answers both
// practice requests, so a pass can run to its end; each case then closes one gate or sets the
// status.
void Arm(ChoresFixture& a) {
  a.SetFeature("练功", 30);
  a.Setting("自动打坐练功", true);
  a.PlayTown();
  a.Answer("Practice.Start_practice", "{}");
  a.Answer("Practice.End_practice", "{}");
}

TEST(RunPractice, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  // Each case shuts exactly one gate on an otherwise armed fixture, so an empty request list pins
  // that gate alone.
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"feature locked", [](ChoresFixture& a) { a.SetFeature("练功", 51); }},
      {"a sweep running", [](ChoresFixture& a) { a.S().timers.sweep_countdown = 30; }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动打坐练功", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.close(a);
    RunPractice(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunPractice, StartsWhenIdleAndEndsWhenTheTimeIsOver) {
  struct Case {
    const char* name;
    int status, countdown;
    bool far;  // standing away from the town's point
    std::vector<std::string> requests;
    int status_after, countdown_after;
  };
  // 43200 is twelve hours in seconds. An idle start sets status 1 with that countdown. Status 1
  // with countdown 0 sends the end and drops back to 0 and 0. A countdown of 500 only ticks.
  const Case cases[] = {
      {"idle on the point", 0, 0, false, {"Practice.Start_practice"}, 1, 43200},
      {"idle away from the point", 0, 0, true, {"Town.Move", "Practice.Start_practice"}, 1, 43200},
      {"the time over", 1, 0, false, {"Practice.End_practice"}, 0, 0},
      {"still practising", 1, 500, false, {}, 1, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().run_state.practice_status = c.status;
    a.S().timers.practice_countdown = c.countdown;
    if (c.far) a.S().player.at_x += 1000;
    RunPractice(a.s);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.S().run_state.practice_status, c.status_after);
    // The tick may have taken a second off a running countdown.
    EXPECT_LE(a.S().timers.practice_countdown, c.countdown_after);
    // The lower bound leaves room for up to 10 seconds of countdown taken during the pass.
    EXPECT_GE(a.S().timers.practice_countdown, c.countdown_after - 10);
  }
}

// There are no town or practice answers here: the start request goes out, gets no reply, and the
// status must stay at 0 rather than move to 1.
TEST(RunPractice, AnUnansweredStartStaysIdle) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  a.SetFeature("练功", 30);
  a.Setting("自动打坐练功", true);
  RunPractice(a.s);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Practice.Start_practice"});
  EXPECT_EQ(a.S().run_state.practice_status, 0);
}

}  // namespace
}  // namespace chores
