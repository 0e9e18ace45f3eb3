// Servers that answer every follow-up request of a handler with a new push, against
// the handlers that send from inside pushes, through the router on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "handler_test_util.h"
#include "link/send_and_wait.h"
#include "routed_game.h"
#include "session/settings_access.h"

namespace handlers {
namespace {

using testing::LogLines;
using testing::RoutedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int64_t kOwnId = 9007199254740993;  // 2^53 + 1
constexpr int kRounds = 10'000;

struct Flood {
  const char* name;
  const char* follow_up;  // the request the handler sends
  const char* push;       // what the server sends back, each time
  const char* push_fields;
  const char* follow_up_answer;  // nullptr: the request has no answer
  std::function<void(session::GameSession&)> prepare;
};

TEST(PushFlood, AChainOfPushesNeverNestsAndTheRoutineUnderneathGetsItsAnswer) {
  const Flood floods[] = {
      {"contest refusals", "Friend.Reject_contest", "Friend.Notify_contest", "{}", nullptr,
       [](session::GameSession&) {}},
      {"twin-dragon matches", "Hunter.Start_match", "Hunter.Next_process", "{}", "{'ok':1}",
       [](session::GameSession& s) { s.events.twin_dragons.leader_pid = kOwnId; }},
  };
  for (const Flood& f : floods) {
    SCOPED_TRACE(f.name);
    RoutedGame r(kOwnId);
    ASSERT_TRUE(r.loaded && r.g.connected);
    session::GameSession& s = *r.g.session;
    f.prepare(s);
    int rounds = 0;
    size_t deepest = 0;
    r.g.server.On(f.follow_up, [&](FakeGameServer& server, const ReceivedRequest&) {
      deepest = std::max(deepest, s.connection.waits.size());
      if (f.follow_up_answer) server.Push(f.follow_up, f.follow_up_answer);
      if (++rounds < kRounds) server.Push(f.push, f.push_fields);
      // Every record would grow for the whole run.
      if (rounds % 1000 == 0) server.ForgetRecords();
    });
    r.g.server.On("Arena.Enter", [](FakeGameServer& server, const ReceivedRequest&) {
      server.SendLater(3000,
                       server.Frame("Arena.Enter", "{'times':7,'num':1,'cd_time':0,'ranks':[]}"));
    });

    r.g.server.Push(f.push, f.push_fields);
    platform::WaitPumpingUntil(r.g.program.clock, 5000, [&] { return rounds >= 3; });
    ASSERT_GE(rounds, 3) << "the chain did not start";

    // A routine's own request, answered 3 s later while the chain goes on.
    const int64_t asked = r.g.Now();
    EXPECT_EQ(protocol::SendRequestAndWait(s, "Arena", "Enter", "{}",
                                           protocol::WaitOptions().Timeout(60)),
              1);
    EXPECT_LT(r.g.Now() - asked, 5000) << "the routine waited for the chain";
    EXPECT_EQ(s.counters.arena_times, 7);
    EXPECT_LT(rounds, kRounds);

    platform::WaitPumpingUntil(r.g.program.clock, kRounds * 2000,
                               [&] { return rounds >= kRounds; });
    platform::WaitPumpingEvents(r.g.program.clock, 1000);
    EXPECT_EQ(rounds, kRounds);
    // The follow-up's own wait, and the routine's under it.
    EXPECT_LE(deepest, 2u);
    EXPECT_EQ(s.state, 2) << "the link stays open";
    EXPECT_EQ(r.g.server.clients(), 1);
    EXPECT_TRUE(s.connection.waits.empty());
    const auto lines = LogLines(r.g.program.ui);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("[错误]"); }),
              0);
  }
}

}  // namespace
}  // namespace handlers
