/*
 * Checks SendKeepAlive and ResyncServerClock on a connected game driven by a virtual clock.
 * SendKeepAlive sends one Player request with empty fields, named from a set of ten, at most once
 * every ten whole seconds, and stamps timers.last_keepalive in Unix seconds. ResyncServerClock
 * sets timers.server_clock to the local second plus timers.clock_offset.
 */
#include "link/keep_alive.h"

#include <gtest/gtest.h>

#include <set>

#include "support/connected_game.h"

namespace protocol {
namespace {

using testing_support::ConnectedGame;

const std::set<std::string> kKeepAliveNames = {
    "Get_Role_info", "Get_Roles_info", "Get_Role_infos",  "Get_Huoban_list", "Get_Huoban_info",
    "Get_Good_info", "Get_Good_list",  "Get_Zhanli_list", "Get_Zhanli_info", "Get_Zhangong_info",
};

// Moves the virtual clock to a whole Unix second plus some milliseconds.
void SetClockTo(ConnectedGame& g, int64_t unix_seconds, int extra_ms = 0) {
  // Advancing by the difference lands the clock exactly on the target: at 1000500 ms, a target of
  // 1001 s plus 250 ms advances 750 ms.
  g.program.clock.Advance(unix_seconds * 1000 + extra_ms - g.program.clock.UnixMilliseconds());
}

TEST(SendKeepAlive, DueOnlyTenSecondsAfterTheLastOne) {
  struct Case {
    int64_t after_s;
    int extra_ms;
    int expected;
  };
  // Due time is measured from the stamp's whole second: 9 s 999 ms after it is not yet due, 10 s 0
  // ms is, and later stays due.
  const Case cases[] = {{9, 999, 0}, {10, 0, 1}, {25, 0, 1}};
  for (const Case& c : cases) {
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    const int64_t first = g.program.clock.UnixSeconds();
    EXPECT_EQ(SendKeepAlive(*g.session), 1);
    EXPECT_EQ(g.session->timers.last_keepalive, first);
    SetClockTo(g, first + c.after_s, c.extra_ms);
    EXPECT_EQ(SendKeepAlive(*g.session), c.expected) << c.after_s;
    // Sent frames reach the server only once events are pumped, hence a count of 1 plus the
    // expected send.
    platform::WaitPumpingEvents(g.program.clock, 200);
    EXPECT_EQ(g.server.frames_received(), 1 + c.expected) << c.after_s;
    if (c.expected == 0) {
      EXPECT_EQ(g.session->timers.last_keepalive, first);
    }
  }
}

TEST(SendKeepAlive, UsesEveryOneOfTheTenNamesAndNoOther) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  std::set<std::string> used;
  // Zeroing the stamp makes every send due; across 150 sends all ten names must turn up.
  for (int i = 0; i < 150; ++i) {
    g.session->timers.last_keepalive = 0;
    ASSERT_EQ(SendKeepAlive(*g.session), 1);
    const std::string& line = g.session->connection.last_request;
    const std::string prefix = "Player<->";
    const std::string suffix = ":{}";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    ASSERT_GT(line.size(), prefix.size() + suffix.size()) << line;
    ASSERT_EQ(line.substr(line.size() - suffix.size()), suffix) << line;
    const std::string name =
        line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    EXPECT_EQ(kKeepAliveNames.count(name), 1u) << name;
    used.insert(name);
    // Each waits for its own answer, which never comes.
    EXPECT_EQ(g.session->connection.awaited, "Player." + name);
  }
  EXPECT_EQ(used, kKeepAliveNames);
  // No such Player action: the frames go out with the module's id and action id 0.
  for (const auto& r : g.server.requests()) EXPECT_EQ(r.module, "Player");
}

TEST(SendKeepAlive, NothingGoesOutOnALostLinkOrWithoutALocalClock) {
  struct Case {
    const char* name;
    int state;
    int64_t local_ms;
    bool time_kept;  // last_keepalive becomes the local second
  };
  const Case cases[] = {
      {"link lost", 4, 1'700'000'000'000, true},
      {"no local clock", 2, 0, false},
  };
  for (const Case& c : cases) {
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    g.session->state = c.state;
    g.program.clock.SetUnixMilliseconds(c.local_ms);
    EXPECT_EQ(SendKeepAlive(*g.session), 0) << c.name;
    platform::WaitPumpingEvents(g.program.clock, 200);
    EXPECT_EQ(g.server.frames_received(), 0) << c.name;
    EXPECT_EQ(g.session->timers.last_keepalive, c.time_kept ? c.local_ms / 1000 : 0) << c.name;
  }
}

TEST(ResyncServerClock, LocalClockPlusTheLearntOffset) {
  struct Case {
    int64_t local_ms;
    int32_t offset;
    int32_t expected;  // server_clock starts at 77
  };
  // Seconds are floored before the offset is added: 1,700,000,000,500 ms gives 1,700,000,000 + 120
  // = 1,700,000,120. A local clock of zero or below leaves the starting 77.
  const Case cases[] = {
      {1'700'000'000'500, 120, 1'700'000'120},
      {1'700'000'000'000, -30, 1'699'999'970},
      {0, 120, 77},
      {-5'000, 120, 77},
  };
  for (const Case& c : cases) {
    ConnectedGame g;
    g.program.clock.SetUnixMilliseconds(c.local_ms);
    g.session->timers.clock_offset = c.offset;
    g.session->timers.server_clock = 77;
    ResyncServerClock(*g.session);
    EXPECT_EQ(g.session->timers.server_clock, c.expected) << c.local_ms;
  }
}

}  // namespace
}  // namespace protocol
