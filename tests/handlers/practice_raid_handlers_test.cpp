/*
 * Checks the Practice and Raid response switches. Each table case sets up a session through
 * Prepare, passes one action and its JSON answer to the handler, and compares the changed records
 * and log lines with the case's expected change. The last practice test instead runs the
 * registered handlers behind a fake server. There a raid notification makes the handler send a
 * practice request, and that request's answer is handled before the test's wait ends.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/practice_handlers.h"
#include "handlers/raid_handlers.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "platform/event_pump.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::LogLines;
using testing::Records;
using testing::SwitchCase;
using testing_support::ConnectedGame;

// This is 2^53 + 1, which a double cannot hold exactly: it rounds to 2^53. The "another player's
// practice" case sends 9007199254740992 (2^53) itself, so the handler must compare ids as integers
// to tell the two apart.
constexpr int64_t kOwnId = 9007199254740993;

// Gives every touched field a known value: the own id, the level, the status, a 500 countdown only
// while practising, and a 90 sweep countdown. A case whose change leaves a field alone then proves
// the handler did not write it.
void Prepare(session::GameSession& s, int32_t level, int32_t status) {
  s.player.player_id = kOwnId;
  s.player.level = level;
  s.run_state.practice_status = status;
  s.timers.practice_countdown = status == 1 ? 500 : 0;
  s.timers.sweep_countdown = 90;
}

TEST(PracticeHandlers, StatusAndCountdownFollowThePlayersPractice) {
  HandlerProgram h;
  struct Case {
    SwitchCase c;
    int32_t level;
    int32_t status;
  };
  // Each case carries its own level and practice status for Prepare, because the expected
  // countdown depends on both.
  const std::vector<Case> cases = {
      {{"start above level 40 practises twelve hours",
        "Start_practice",
        "{}",
        [](Records& r) {
          r.run_state.practice_status = 1;
          // 43,200 s is 12 hours. The next case, at level 40, expects 21,600 s (6 hours), so the
          // long practice starts only above level 40.
          r.timers.practice_countdown = 43'200;
        },
        {"[练功]开始"}},
       41,
       0},
      {{"start at level 40 practises six hours",
        "Start_practice",
        "{}",
        [](Records& r) {
          r.run_state.practice_status = 1;
          r.timers.practice_countdown = 21'600;
        },
        {"[练功]开始"}},
       40,
       0},
      {{"end",
        "End_practice",
        "{}",
        [](Records& r) {
          r.run_state.practice_status = 0;
          r.timers.practice_countdown = 0;
        },
        {"[练功]结束"}},
       50,
       1},
      {{"own practice begins",
        "Practice",
        "{'player_id':9007199254740993,'practice_status':1}",
        [](Records& r) {
          r.run_state.practice_status = 1;
          r.timers.practice_countdown = 43'200;
        },
        {"[练功]开始了"}},
       45,
       0},
      {{"own practice stops",
        "Practice",
        "{'player_id':9007199254740993,'practice_status':0}",
        [](Records& r) {
          r.run_state.practice_status = 0;
          r.timers.practice_countdown = 0;
        },
        {"[练功]停止了"}},
       45,
       1},
      // No line, but the countdown starts over at the full length.
      {{"own status 1 again",
        "Practice",
        "{'player_id':9007199254740993,'practice_status':1}",
        [](Records& r) { r.timers.practice_countdown = 21'600; },
        {}},
       30,
       1},
      {{"own unknown status is stored silently",
        "Practice",
        "{'player_id':9007199254740993,'practice_status':2}",
        [](Records& r) {
          // An unknown status is stored as given and clears the countdown as a stop does, but
          // writes no log line.
          r.run_state.practice_status = 2;
          r.timers.practice_countdown = 0;
        },
        {}},
       45,
       1},
      {{"another player's practice",
        "Practice",
        "{'player_id':9007199254740992,'practice_status':0}",
        nullptr,
        {}},
       45,
       1},
      {{"without a player id", "Practice", "{'practice_status':0}", nullptr, {}}, 45, 1},
      {{"offline experience", "Login_get_off_line_exp", "{'exp':500}", nullptr, {}}, 45, 1},
      {{"letter case differs", "end_practice", "{}", nullptr, {}}, 45, 1},
  };
  // Cases run one at a time so that each one's level and status reach Prepare.
  for (const Case& c : cases) {
    h.RunCases(HandlePracticeResponse, {c.c},
               [&](session::GameSession& s) { Prepare(s, c.level, c.status); });
  }
}

TEST(RaidHandlers, SweepCountdownFollowsTheSweep) {
  HandlerProgram h;
  // Round 10 with gone_round 4 and next_trigger 20 expects 200. Raising gone_round to 11, past the
  // round, makes the estimate negative, and it is stored as 0. The int32 extremes in the third
  // case must also end at 0. Only is_end 1 clears the countdown; is_end 2 keeps Prepare's 90.
  const std::vector<SwitchCase> cases = {
      {"running sweep",
       "Get_latest_raid",
       "{'is_end':0,'round':10,'total_round':0,'gone_round':4,'next_trigger':20}",
       [](Records& r) { r.timers.sweep_countdown = 200; },
       {}},
      {"negative estimate is 0",
       "Get_latest_raid",
       "{'is_end':0,'round':10,'total_round':0,'gone_round':11,'next_trigger':20}",
       [](Records& r) { r.timers.sweep_countdown = 0; },
       {}},
      // Values that would wrap a 32-bit sum into a positive count.
      {"far-out values stay clamped",
       "Get_latest_raid",
       "{'is_end':0,'round':-2147483648,'total_round':2147483647,'gone_round':0,"
       "'next_trigger':0}",
       [](Records& r) { r.timers.sweep_countdown = 0; },
       {}},
      {"ended sweep",
       "Get_latest_raid",
       "{'is_end':1,'round':10,'total_round':0,'gone_round':4,'next_trigger':20}",
       [](Records& r) { r.timers.sweep_countdown = 0; },
       {}},
      {"other end state leaves it",
       "Get_latest_raid",
       "{'is_end':2,'round':10,'total_round':0,'gone_round':4,'next_trigger':20}",
       nullptr,
       {}},
      {"start", "Start", "{}", [](Records& r) { r.answered = 1; }, {"[扫荡]开始"}},
      {"stop",
       "Stop",
       "{}",
       [](Records& r) {
         // Start and Stop both mark the request answered; only Stop also clears the sweep
         // countdown.
         r.answered = 1;
         r.timers.sweep_countdown = 0;
       },
       {"[扫荡]停止"}},
      {"unknown", "Reset", "{}", nullptr, {}},
  };
  // Every case starts at level 50, practising, with a sweep countdown of 90.
  h.RunCases(HandleRaidResponse, cases, [](session::GameSession& s) { Prepare(s, 50, 1); });
}

TEST(RaidHandlers, StopEndsTheCountdownEvenWithoutAKnownSweep) {
  HandlerProgram h;
  // The countdown is already 0, so the only record Stop changes is answered, yet it still logs its
  // line.
  h.RunCases(HandleRaidResponse,
             {{"stop", "Stop", "{}", [](Records& r) { r.answered = 1; }, {"[扫荡]停止"}}},
             [](session::GameSession& s) { s.timers.sweep_countdown = 0; });
}

// A full bag reported during a sweep asks the server to end practice; its answer
// then resets the practice state, all inside the notification's handling.
TEST(PracticeHandlers, FullBagDuringASweepEndsThePractice) {
  ConnectedGame g;
  // Loads the protocol and registers the core handlers so that both the pushed notification and
  // the End_practice answer reach their handlers through the router.
  ASSERT_TRUE(protocol::LoadBuiltInProtocol(*g.session));
  RegisterCoreHandlers();
  session::GameSession& s = *g.session;
  Prepare(s, 50, 1);
  s.timers.practice_countdown = 40'000;
  s.timers.sweep_countdown = 300;
  // The answer is scripted before the push so that the End_practice request, sent while the
  // notification is handled, gets a reply.
  g.server.Answer("Practice.End_practice", "Practice.End_practice", "{}");
  g.server.Push("Notify.Raid_get_awards",
                "{'mission_id':12,'awards':[],'bag_is_full':1,'is_end':0,'next_trigger':25}");
  // Pumps events on the program clock for at most 3000 ms and stops as soon as the practice status
  // drops to 0.
  platform::WaitPumpingUntil(g.program.clock, 3000,
                             [&] { return s.run_state.practice_status == 0; });
  EXPECT_EQ(s.run_state.practice_status, 0);
  EXPECT_EQ(s.timers.practice_countdown, 0);
  // The End_practice request is the only one the server received.
  EXPECT_EQ(g.server.RequestKeys(), std::vector<std::string>{"Practice.End_practice"});
  const auto lines = LogLines(g.program.ui);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[扫荡]背包满了"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[练功]结束"), lines.end());
  // Handler registration is global, so every routed module is unregistered to leave later tests
  // without these handlers.
  for (const std::string& module : protocol::RoutedModules()) {
    protocol::UnregisterResponseHandler(module);
  }
}

}  // namespace
}  // namespace handlers
