#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/fake_game_server.h"

namespace soak {

// What one routine's run in a pass cost.
struct RoutineRun {
  long requests = 0;
  long rounds = 0;       // Battle.Next_round, bounded by the battle runner
  long keep_alives = 0;  // never answered: each waits its full 5 s
  long battles = 0;
  int64_t ms = 0;
  int64_t allowed_ms = 0;  // what its requests may wait when none is answered
  bool link_lost = false;  // the link was lost (and logged in again) during the run
};

// What one pass cost.
struct PassFigures {
  int64_t ms = 0;         // virtual time
  RoutineRun whole;       // every request of the pass, the loop's own too
  int64_t window_ms = 0;  // of whole.allowed_ms, what timed events may wait for windows
  std::map<std::string, RoutineRun> routines;  // by routine, those that sent or waited
};

// The wait a routine's requests may cost when none is answered: each request's own
// time-out, for up to three tries of the same request (the most a Part retries one),
// every keep-alive (none is ever answered), the battle runner's pacing (a second before
// the rounds and a second after each) and a few seconds of the Parts' pauses between steps.
RoutineRun CostOf(const std::vector<testing_support::ReceivedRequest>& requests, size_t from,
                  size_t to, long battles);

// What one simulated day saw.
struct DayFigures {
  long passes = 0;
  long requests = 0;
  std::map<std::string, long> modules;  // requests by module
  std::vector<int64_t> pass_ms;         // each pass's virtual time
  PassFigures longest;                  // the day's longest pass, whole
  long relogins = 0;
  long day_changes = 0;
  long errors = 0;
  long quick_repeats = 0;  // a request sent again on its link with no wait between
  double cpu_s = 0;
  double wall_s = 0;
  double rss_start = 0;
  double rss_end = 0;
};

// One routine over the whole run.
struct RoutineWeek {
  long requests = 0;
  long most_in_pass = 0;  // its own requests in one pass: battle rounds and keep-alives aside
  long most_rounds_per_battle = 0;
  int64_t longest_ms = 0;        // its longest run within one pass, virtual time
  int64_t most_over_ms = 0;      // its largest run time beyond what its requests may wait
  long runs_with_link_loss = 0;  // runs left out of the maxima: a relogin took their time
};

// A request the same as the one before it on the same link, sent again less than this
// long after it: no answer time-out (at least 5 s) lies between, only send-and-wait's own
// 300 ms spacing.
inline constexpr int64_t kQuickRepeatMs = 1000;

// Counts, over a stream of requests collected piece by piece, the quick repeats.
class RepeatWatch {
 public:
  long Count(const std::vector<testing_support::ReceivedRequest>& requests);
  // The first few repeats seen, as "Module.Action fields".
  const std::vector<std::string>& examples() const { return examples_; }

 private:
  struct Last {
    std::string key;
    std::string fields;
    int64_t at_ms = 0;
  };
  std::map<size_t, Last> last_;
  std::vector<std::string> examples_;
};

// The middle value; 0 for none.
int64_t Median(std::vector<int64_t> values);
// Least-squares slope of `values` against their index.
double Slope(const std::vector<double>& values);
// The `n` keys with the largest counts, largest first.
std::vector<std::pair<std::string, long>> Top(const std::map<std::string, long>& counts, size_t n);

}  // namespace soak
