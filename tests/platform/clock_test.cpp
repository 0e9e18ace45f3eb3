/*
 * Tests the platform clock. Unix seconds map to game DateTime at a fixed eight-hour offset. A
 * VirtualClock advances only when asked and fires ProgramTimers in due order, never inside their
 * own handler and never after they are destroyed. WaitPumpingEvents and WaitPumpingUntil run Qt
 * events and timers across virtual time with no real delay, and take real time on a SystemClock.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/services.h"

namespace platform {
namespace {

TEST(GameTime, EpochIsEightInTheMorningWhateverTheMachineZone) {
  // Unix 0 is 08:00, so game time is UTC plus eight hours.
  EXPECT_EQ(UnixToDateTime(0), (DateTime{1970, 1, 1, 8, 0, 0}));
  EXPECT_EQ(DateTimeToUnix({1970, 1, 1, 8, 0, 0}), 0);
  // 2026-12-14 16:00:00 UTC is past midnight of the next day in the game.
  EXPECT_EQ(UnixToDateTime(1797264000), (DateTime{2026, 12, 15, 0, 0, 0}));
  // The round trip keeps a value that is not on a whole minute.
  EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1797264123)), 1797264123);
}

TEST(VirtualClock, LocalTimeFollowsItsOwnOffset) {
  // The second argument is the local offset in seconds: 3600 puts Unix 0 at 01:00.
  VirtualClock clock(0, 3600);
  EXPECT_EQ(clock.LocalNow(), (DateTime{1970, 1, 1, 1, 0, 0}));
  // 61'000 ms gives 61 Unix seconds and a local time of 01:01:01.
  clock.Advance(61'000);
  EXPECT_EQ(clock.UnixSeconds(), 61);
  EXPECT_EQ(clock.LocalNow(), (DateTime{1970, 1, 1, 1, 1, 1}));
}

TEST(VirtualClock, TimersFireInDueOrderAndStopWhenAsked) {
  VirtualClock clock(0);
  std::vector<std::string> fired;
  ProgramTimer second(clock, [&] { fired.push_back("1s@" + std::to_string(clock.MonotonicMs())); });
  ProgramTimer three(clock, [&] { fired.push_back("3s@" + std::to_string(clock.MonotonicMs())); });
  second.Start(1000);
  three.Start(3000);
  clock.Advance(3500);
  // Timers due at the same moment fire in the order they were made.
  EXPECT_EQ(fired, (std::vector<std::string>{"1s@1000", "1s@2000", "1s@3000", "3s@3000"}));

  fired.clear();
  // A period of 0 deactivates the timer; over the next 3000 ms only the 3 s timer fires, at 6000.
  second.SetPeriod(0);
  EXPECT_FALSE(second.IsActive());
  clock.Advance(3000);
  EXPECT_EQ(fired, (std::vector<std::string>{"3s@6000"}));
}

TEST(VirtualClock, TimerDoesNotFireAgainInsideItsOwnHandler) {
  VirtualClock clock(0);
  int depth = 0;
  int max_depth = 0;
  int ticks = 0;
  // The first tick pushes time from 1000 to 3500 inside itself; the 2000 and 3000 ticks neither
  // nest nor run afterwards, so ticks stays 1.
  ProgramTimer tick(clock, [&] {
    ++ticks;
    max_depth = std::max(max_depth, ++depth);
    // A handler that waits, as game handlers do, lets time pass inside itself.
    clock.Advance(2500);
    --depth;
  });
  tick.Start(1000);
  clock.Advance(1000);
  EXPECT_EQ(max_depth, 1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(clock.MonotonicMs(), 3500);
}

TEST(VirtualClock, DestroyedTimerNeverFires) {
  VirtualClock clock(0);
  int ticks = 0;
  {
    // Destroyed at the end of this scope, before its 10 ms fall due.
    ProgramTimer t(clock, [&] { ++ticks; });
    t.Start(10);
  }
  clock.Advance(100);
  EXPECT_EQ(ticks, 0);
}

TEST(WaitPumpingEvents, VirtualWaitRunsEventsAndTimersWithoutRealDelay) {
  VirtualClock clock(0);
  // Installs the virtual clock, with no UI services, for the WaitPumpingEvents overload that takes
  // no clock.
  ScopedServices services({&clock, nullptr});
  bool posted_ran = false;
  QTimer::singleShot(0, [&] { posted_ran = true; });
  int ticks = 0;
  ProgramTimer tick(clock, [&] { ++ticks; });
  tick.Start(1000);

  QElapsedTimer real;
  real.start();
  WaitPumpingEvents(10 * 60 * 1000);  // ten minutes of program time
  EXPECT_TRUE(posted_ran);
  // 600'000 ms at one tick per 1000 ms makes 600 ticks.
  EXPECT_EQ(ticks, 600);
  EXPECT_GE(clock.MonotonicMs(), 600'000);
  EXPECT_LT(real.elapsed(), 30'000);
}

TEST(WaitPumpingEvents, RealWaitLastsAboutTheTimeAsked) {
  SystemClock clock;
  QElapsedTimer real;
  real.start();
  // 2000 ms is a loose upper bound for a 120 ms real wait.
  WaitPumpingEvents(clock, 120);
  EXPECT_GE(real.elapsed(), 120);
  EXPECT_LT(real.elapsed(), 2000);
}

TEST(WaitPumpingEvents, UntilStopsAsSoonAsDone) {
  VirtualClock clock(0);
  bool flag = false;
  QTimer::singleShot(0, [&] { flag = true; });
  // The posted flag is set on the first pump, so the wait returns true early; a predicate that is
  // never true spends the whole 5000 ms and returns false.
  EXPECT_TRUE(WaitPumpingUntil(clock, 5000, [&] { return flag; }));
  EXPECT_LT(clock.MonotonicMs(), 5000);
  EXPECT_FALSE(WaitPumpingUntil(clock, 5000, [] { return false; }));
  EXPECT_GE(clock.MonotonicMs(), 5000);
}

}  // namespace
}  // namespace platform
