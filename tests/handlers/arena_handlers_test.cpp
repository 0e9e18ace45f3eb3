/*
 * Checks how HandleArenaResponse turns each arena action and its answer into session records.
 * Prepare seeds the clock, the countdown, the entry times and the kept answer. RunCases then runs
 * each case through the handler and compares the records and log lines with the changes the case's
 * lambda expects.
 */
#include "handlers/arena_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

// Seeds a clock of 1,000,000 and non-zero countdown and times, so each case shows which of these
// records its action overwrites.
void Prepare(session::GameSession& s) {
  s.timers.server_clock = 1'000'000;
  s.timers.arena_countdown = 77;
  s.counters.arena_times = 3;
  s.responses.answered = 0;
  s.responses.shared_answer = Answer("{'old':1}");
}

TEST(ArenaHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"entry with a cool-down",
       "Enter",
       "{'times':7,'num':12,'cd_time':1000600,'ranks':[]}",
       [](Records& r) {
         r.counters.arena_times = 7;
         // The countdown is cd_time less the server clock: 1,000,600 − 1,000,000 = 600.
         r.timers.arena_countdown = 600;
         r.shared_answer = R"({"times":7,"num":12,"cd_time":1000600,"ranks":[]})";
       },
       {}},
      {"entry whose cool-down has passed",
       "Enter",
       "{'times':2,'cd_time':999000}",
       [](Records& r) {
         r.counters.arena_times = 2;
         // A cd_time of 999,000 is already behind the clock, so the countdown drops to 0 instead
         // of −1,000.
         r.timers.arena_countdown = 0;
         r.shared_answer = R"({"times":2,"cd_time":999000})";
       },
       {}},
      {"entry without cool-down or times",
       "Enter",
       "{}",
       [](Records& r) {
         // Absent fields read as zero, and even the empty answer replaces the kept one.
         r.counters.arena_times = 0;
         r.timers.arena_countdown = 0;
         r.shared_answer = "{}";
       },
       {}},
      {"battle started replaces the kept entry",
       "Start_arena_battle",
       "{'status':2}",
       [](Records& r) { r.shared_answer = R"({"status":2})"; },
       {}},
      {"player infos", "Notify_arena_player_infos", "{'x':1}", nullptr, {}},
      {"battle award", "Show_battle_award", "{'x':1}", nullptr, {}},
      {"letter case differs", "enter", "{'times':7,'cd_time':1000600}", nullptr, {}},
  };
  // The lowercase "enter" case changes nothing, because action names match exactly.
  h.RunCases(HandleArenaResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
