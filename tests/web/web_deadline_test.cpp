/*
 * Checks that WebRequest's time-out, in seconds, is counted on the fixture's clock from the moment
 * the request starts. Neither a trickling body nor timer events running during the wait push the
 * deadline back, and a time-out of 0 means 90 s. An answer that arrives late but before the
 * deadline is still returned. A request can also be started from a timer handler that runs while
 * another request waits.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "web/web_fixture.h"
#include "web/web_request.h"

namespace session {
namespace {

using testing_support::WebAnswer;

TEST(WebDeadline, RequestEndsAtItsTimeOutCountedFromTheStart) {
  struct Case {
    const char* name;
    WebAnswer::Hold hold;
    int timeout_s;
    // Expected wait on the fixture's clock; the checks below allow it to run up to 50 ms past
    // this.
    int64_t waited_ms;
  };
  const Case cases[] = {
      {"silence", WebAnswer::Hold::kSilent, 3, 3000},
      {"a body that keeps coming", WebAnswer::Hold::kTrickle, 3, 3000},
      {"time-out 0 is 90 s", WebAnswer::Hold::kSilent, 0, 90000},
  };
  for (const Case& c : cases) {
    WebFixture f;
    // The held answer carries a cookie, so the check below can see that a timed-out request clears
    // the cookie output.
    f.web.Serve("/slow", WebAnswer{200, {{"Set-Cookie", "late=1"}}, "", c.hold});
    // Window events keep arriving during the wait; they do not move the deadline.
    int ticks = 0;
    // Fires every 100 ms; over a 3 s wait that is about 30 ticks, and more than 10 shows events
    // keep running during the wait.
    platform::ProgramTimer busy(platform::CurrentClock(), [&ticks] { ++ticks; });
    busy.Start(100);
    std::string cookies = "old=1";
    const int64_t start = f.Now();
    EXPECT_TRUE(WebRequest(f.web.Url("/slow"), "", "", "", c.timeout_s, "", &cookies).empty())
        << c.name;
    const int64_t waited = f.Now() - start;
    EXPECT_GE(waited, c.waited_ms) << c.name;
    EXPECT_LT(waited, c.waited_ms + 50) << c.name;
    EXPECT_GT(ticks, 10) << c.name;
    EXPECT_EQ(f.web.requests().size(), 1u) << c.name;
    EXPECT_EQ(cookies, "") << c.name;
  }
}

TEST(WebDeadline, LateAnswerCountsOnlyBeforeTheDeadline) {
  struct Case {
    int delay_ms;
    std::string body;
  };
  // A 1000 ms delay fits within the 5 s time-out; a 6000 ms delay does not, so that case expects
  // an empty body.
  const Case cases[] = {{1000, "late but in time"}, {6000, ""}};
  for (const Case& c : cases) {
    WebFixture f;
    f.web.Serve("/p", WebAnswer{200, {}, "late but in time", WebAnswer::Hold::kNone, c.delay_ms});
    EXPECT_EQ(Text(WebRequest(f.web.Url("/p"), "", "", "", 5)), c.body) << c.delay_ms;
  }
}

TEST(WebDeadline, RequestsNestInsideAWait) {
  WebFixture f;
  f.web.Serve("/outer", WebAnswer{200, {}, "outer", WebAnswer::Hold::kNone, 1000});
  f.web.Serve("/inner", "inner");
  std::string inner;
  // A timer handler that runs inside the outer wait makes a request of its own.
  platform::ProgramTimer timer(platform::CurrentClock(), [&] {
    // Stopped first so the handler runs once, even though its own request waits and lets timers
    // fire again.
    timer.Stop();
    inner = Text(WebRequest(f.web.Url("/inner")));
  });
  timer.Start(200);
  EXPECT_EQ(Text(WebRequest(f.web.Url("/outer"))), "outer");
  EXPECT_EQ(inner, "inner");
  // One request from the outer call and one from the handler, both recorded by the same double.
  EXPECT_EQ(f.web.requests().size(), 2u);
}

}  // namespace
}  // namespace session
