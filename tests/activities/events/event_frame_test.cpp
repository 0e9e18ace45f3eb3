/*
 * Tests the shared event helpers on a fake server with a test clock. WaitStep and CanGoOn stop
 * when the session is lost or replaced, but not when state is set to 2. EventWindowWatch follows
 * the window schedule, or a fixed bound when the 活动计划外 setting is on. FightEventBattle sends once,
 * then waits in steps for the server's battle start before fighting.
 */
#include "activities/events/event_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "activities/activity_fixture.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::kRivalId;

TEST(EventFrame, GoesOnWhileCurrentAndLinkedWhateverTheLoopSwitch) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> change;
    bool go_on;
  };
  // State 2 leaves the wait running; closing the client link or installing another current session
  // ends it.
  const Case cases[] = {
      {"auto-play running", [](ActivityFixture&) {}, true},
      {"停止挂机", [](ActivityFixture& a) { a.S().state = 2; }, true},
      {"the link is lost", [](ActivityFixture& a) { a.f.game.CloseClients(); }, false},
      {"a new login replaced the session",
       [](ActivityFixture&) {
         auto next = std::make_shared<session::GameSession>();
         next->state = 3;
         session::ReplaceCurrentSession(next);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    // The change fires 300 ms into the 5000 ms wait, so a lost session ends the wait well short of
    // 5000 ms.
    platform::ProgramTimer at(a.f.clock, [&] { c.change(a); });
    at.Start(300);
    const int64_t before = a.Now();
    EXPECT_EQ(WaitStep(a.S(), 5000), c.go_on);
    at.Stop();
    // A wait ends with its session, not at its end.
    EXPECT_EQ(a.Now() - before >= 5000, c.go_on);
    EXPECT_EQ(CanGoOn(a.S()), c.go_on);
  }
}

TEST(EventFrame, AWindowWatchClosesWithTheScheduleOrAfterItsBound) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  a.OpenWindow(12, 11, 50, 20 * 60);  // open until 12:10
  a.OpenWindow(12, 20, 0, 1800);
  int32_t window = 0;
  const EventWindowWatch watch(12);
  EXPECT_TRUE(watch.Open(a.S(), window));
  a.S().timers.server_clock += 10 * 60;
  EXPECT_FALSE(watch.Open(a.S(), window));
  EXPECT_EQ(window, 8 * 3600 - 10 * 60) << "the evening window is next";

  // A word a notification wrote stands, open or closed.
  window = -1;
  a.S().timers.server_clock -= 10 * 60;
  EXPECT_TRUE(watch.Open(a.S(), window));
  EXPECT_EQ(window, -1);
  a.S().timers.server_clock += 10 * 60;
  EXPECT_FALSE(watch.Open(a.S(), window));
  EXPECT_EQ(window, -1);

  // Every window counted open: the schedule says nothing, the bound ends it.
  a.Setting("活动计划外", true);
  window = 0;
  const EventWindowWatch unscheduled(12);
  // One second short of kUnscheduledEventLimitMs the watch is still open; one more second closes
  // it and sets window to -1.
  a.f.t.clock.Advance(kUnscheduledEventLimitMs - 1000);
  EXPECT_TRUE(unscheduled.Open(a.S(), window));
  a.f.t.clock.Advance(1000);
  EXPECT_FALSE(unscheduled.Open(a.S(), window));
  EXPECT_EQ(window, -1);
}

TEST(EventFrame, AnEventFightWaitsInStepsForItsStartAndFightsIt) {
  struct Case {
    const char* name;
    bool server_starts;
    bool fight_unseen;
    bool fought;
    int64_t min_ms, max_ms;  // from the start request to the end of the call
  };
  const Case cases[] = {
      {"started: fought", true, false, true, 0, 60'000},
      {"never started: 5 steps of 600 ms, no fight", false, false, false, 3000, 3700},
      {"never started, fought all the same", false, true, true, 3000, 200'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    a.PlayBattles();
    // An earlier battle start already sits in start_info, and send checks that the routine no
    // longer counts it.
    protocol::JsonParse(a.S().battle.start_info, a.StartBattle().c_str());
    int sent = 0;
    const auto send = [&](session::GameSession& s) {
      ++sent;
      EXPECT_FALSE(BattleStarted(s)) << "an earlier start must not count";
      if (c.server_starts) a.f.game.Push("Battle.Start_battle", a.StartBattle());
      return 1;
    };
    const int64_t before = a.Now();
    // Five steps of 600 ms bound the wait at about 3000 ms when no start comes; the last field
    // lets the fight go ahead regardless.
    const bool fought = FightEventBattle(a.S(), send, {5, 600, nullptr, c.fight_unseen});
    EXPECT_EQ(fought, c.fought);
    // send runs exactly once, whatever the outcome.
    EXPECT_EQ(sent, 1);
    EXPECT_GE(a.Now() - before, c.min_ms);
    EXPECT_LE(a.Now() - before, c.max_ms);
    // Next_round requests show that a fight actually took place.
    EXPECT_EQ(a.Count("Battle.Next_round") > 0, c.fought);
    if (c.server_starts) {
      EXPECT_EQ(a.S().battle.status, 1);
    }
  }
}

}  // namespace
}  // namespace events
