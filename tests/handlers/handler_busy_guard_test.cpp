#include "handlers/handler_busy_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_pump.h"

namespace handlers {
namespace {

// Work that records its start and end, and runs `inside` (standing in for the
// arrivals of a wait) between them.
struct Trace {
  std::vector<std::string> events;
  int depth = 0;
  int deepest = 0;

  HandlerWork Work(std::string name, std::function<void(session::GameSession&)> inside = {}) {
    return [this, name, inside](session::GameSession& s) {
      deepest = std::max(deepest, ++depth);
      events.push_back(name + "+");
      if (inside) inside(s);
      events.push_back(name + "-");
      --depth;
    };
  }
};

TEST(HandlerBusyGuard, ArrivalsDuringTheWorkRunAfterItInOrderOnce) {
  session::GameSession s;
  Trace t;
  RunUnlessBusy(s, "M.A", t.Work("1", [&](session::GameSession& g) {
    RunUnlessBusy(g, "M.A", t.Work("2", [&](session::GameSession& h) {
      RunUnlessBusy(h, "M.A", t.Work("4"));
    }));
    RunUnlessBusy(g, "M.A", t.Work("3"));
  }));
  EXPECT_EQ(t.events, (std::vector<std::string>{"1+", "1-", "2+", "2-", "3+", "3-", "4+", "4-"}));
  EXPECT_EQ(t.deepest, 1);
  // Free again once it has returned: the next arrival runs at once.
  RunUnlessBusy(s, "M.A", t.Work("5"));
  EXPECT_EQ(t.events.back(), "5-");
}

TEST(HandlerBusyGuard, EachHandlerHasItsOwnGuard) {
  session::GameSession s;
  Trace t;
  RunUnlessBusy(s, "M.A", t.Work("a", [&](session::GameSession& g) {
    RunUnlessBusy(g, "M.B", t.Work("b"));
  }));
  EXPECT_EQ(t.events, (std::vector<std::string>{"a+", "b+", "b-", "a-"}));
  // A second session does not see the first one's guard.
  session::GameSession other;
  RunUnlessBusy(s, "M.A", t.Work("c", [&](session::GameSession&) {
    RunUnlessBusy(other, "M.A", t.Work("d"));
  }));
  EXPECT_EQ(std::vector<std::string>(t.events.end() - 4, t.events.end()),
            (std::vector<std::string>{"c+", "d+", "d-", "c-"}));
}

TEST(HandlerBusyGuard, KeepsAtMostTheBoundOfArrivals) {
  struct Case {
    const char* name;
    size_t bound;  // 0: the default bound
    int arrivals;
    size_t want_run;
  };
  const Case cases[] = {
      {"own bound", 2, 5, 3},
      {"default bound", 0, static_cast<int>(kMaxPendingArrivals) + 3, kMaxPendingArrivals + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession s;
    Trace t;
    auto run = [&c](session::GameSession& g, HandlerWork w) {
      if (c.bound == 0) return RunUnlessBusy(g, "M.A", std::move(w));
      RunUnlessBusy(g, "M.A", std::move(w), c.bound);
    };
    run(s, t.Work("0", [&](session::GameSession& g) {
      for (int i = 1; i <= c.arrivals; ++i) run(g, t.Work(std::to_string(i)));
    }));
    EXPECT_EQ(t.events.size(), 2 * c.want_run);
    // The kept ones are the first arrivals, in order.
    EXPECT_EQ(t.events.back(), std::to_string(c.want_run - 1) + "-");
  }
}

TEST(HandlerBusyGuard, ACopiedSessionStartsWithNoHandlerBusy) {
  auto s = session::MakeBlankSession();
  Trace t;
  std::shared_ptr<session::GameSession> next;
  RunUnlessBusy(*s, "M.A", t.Work("old", [&](session::GameSession& g) {
    next = session::CopySession(g);
    RunUnlessBusy(*next, "M.A", t.Work("new"));
  }));
  EXPECT_EQ(t.events, (std::vector<std::string>{"old+", "new+", "new-", "old-"}));
}

TEST(HandlerBusyGuard, ASharedSessionsKeptArrivalsRunOnePerEventPassInOrder) {
  auto s = session::MakeBlankSession();
  Trace t;
  RunUnlessBusy(*s, "M.A", t.Work("1", [&](session::GameSession& g) {
    RunUnlessBusy(g, "M.A", t.Work("2"));
    RunUnlessBusy(g, "M.A", t.Work("3"));
  }));
  // Not in the frame of the work that returned: whoever waits under it goes on first.
  EXPECT_EQ(t.events, (std::vector<std::string>{"1+", "1-"}));
  // A new arrival queues behind the kept ones although nothing runs.
  RunUnlessBusy(*s, "M.A", t.Work("4"));
  EXPECT_EQ(t.events.size(), 2u);
  for (const char* next : {"2-", "3-", "4-"}) {
    platform::PumpEventsOnce();
    EXPECT_EQ(t.events.back(), next);
  }
  EXPECT_EQ(t.events.size(), 8u);
  EXPECT_EQ(t.deepest, 1);
  // Kept work of a session that is gone is dropped, not run on freed memory.
  RunUnlessBusy(*s, "M.A", t.Work("5", [&](session::GameSession& g) {
    RunUnlessBusy(g, "M.A", t.Work("6"));
  }));
  s.reset();
  platform::PumpEventsOnce();
  EXPECT_EQ(t.events.back(), "5-");
}

TEST(HandlerBusyGuard, HoldsWhileItsWorkRunsOrArrivalsWaitForIt) {
  auto s = session::MakeBlankSession();
  EXPECT_FALSE(HandlerHolds(*s, "M.A"));
  std::vector<bool> seen;
  RunUnlessBusy(*s, "M.A", [&](session::GameSession& g) {
    seen.push_back(HandlerHolds(g, "M.A"));
    seen.push_back(HandlerHolds(g, "M.B"));
    RunUnlessBusy(g, "M.A",
                  [&](session::GameSession& h) { seen.push_back(HandlerHolds(h, "M.A")); });
  });
  // Returned, with one arrival kept for the next pass of the event loop.
  seen.push_back(HandlerHolds(*s, "M.A"));
  platform::PumpEventsOnce();
  seen.push_back(HandlerHolds(*s, "M.A"));
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, true, false}));
}

}  // namespace
}  // namespace handlers
