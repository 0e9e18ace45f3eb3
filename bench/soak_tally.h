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
  // Against the random server: the members of the arrays and lists it sent during the run,
  // the request the routine sent most and how often, and the answer among its requests'
  // that held the most members.
  long members = 0;
  int64_t largest_count = 0;  // the largest count an answer or notification named
  std::string most_sent;
  long most_sent_times = 0;
  std::string richest_answer;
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
// `every_try`: each request its time-out however often the same one went (the random
// server, where a routine repeats a request as often as an answer's count says, and the
// number of its requests has a bound of its own).
RoutineRun CostOf(const std::vector<testing_support::ReceivedRequest>& requests, size_t from,
                  size_t to, long battles, bool every_try = false);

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
  double heap_end = 0;  // bytes in use on the heap at the day's end, MB
  // The least of the hourly readings of the heap in use, MB: what a day's answers held at
  // the moment of a reading leave out, so that kept data shows as a rising floor.
  double heap_floor = 0;
};

// One routine over the whole run.
struct RoutineWeek {
  long requests = 0;
  long most_in_pass = 0;  // its own requests in one pass: battle rounds and keep-alives aside
  long most_rounds_per_battle = 0;
  int64_t longest_ms = 0;            // its longest run within one pass, virtual time
  int64_t most_over_ms = 0;          // its largest run time beyond what its requests may wait
  long runs_with_link_loss = 0;      // runs left out of the maxima: a relogin took their time
  long runs_over_request_bound = 0;  // random server: runs past the bound their answers fix
};

// Against the random server a routine may send, in one pass, its fixed steps and retries
// (the neutral bound), five requests for each member of a list or array the server sent
// during its run (a mail's four attachments and its read) and as many as the largest count
// an answer or notification of the run named (the worships left, the mails to page through).
inline constexpr long kFixedRequestBound = 60;
inline constexpr long kRequestsPerMember = 5;
inline int64_t RequestBound(const RoutineRun& run) {
  return kFixedRequestBound + kRequestsPerMember * run.members + run.largest_count;
}

// What the random server's answers let a routine wait beyond the silent bound: each
// battle's readiness wait (three rounds of 3 s and 2 s, then 30 of 1 s), the battle pacing
// of a round's listed results at the slowest speed (1.2 s each, counted on every member),
// and the time the server's own sweep countdown held it.
inline constexpr int64_t kReadinessMs = 3 * (3000 + 2000) + 30 * 1000;
inline constexpr int64_t kPerMemberMs = 1200;

// One routine's run, kept among the runs that sent the most requests of their own.
struct BusyRun {
  std::string routine;
  int day = 0;
  RoutineRun run;
  long own = 0;  // its requests, battle rounds and keep-alives aside
};

// The `n` runs with the most requests of their own.
class BusiestRuns {
 public:
  explicit BusiestRuns(size_t n) : n_(n) {}
  void Offer(BusyRun run);
  const std::vector<BusyRun>& runs() const { return runs_; }

 private:
  size_t n_;
  std::vector<BusyRun> runs_;
};

// Fills `run`'s most sent request and richest answer from the requests of the run.
void NoteDrivers(const std::vector<testing_support::ReceivedRequest>& requests, size_t from,
                 size_t to, RoutineRun& run);

// A request the same as the one before it on the same link, sent again less than this
// long after it: no answer time-out (at least 5 s) lies between, only send-and-wait's own
// 300 ms spacing.
inline constexpr int64_t kQuickRepeatMs = 1000;

// How far apart two notifications of a module may come for two answers of a handler to
// follow them with no request between: the random server sends one up to 3 s after an answer.
inline constexpr int64_t kPushBurstMs = 3000;

// Counts, over a stream of requests collected piece by piece, the quick repeats.
class RepeatWatch {
 public:
  // `after_unanswered`: only a repeat of a request the server left unanswered, with no
  // request on any link and no notification of its module between, nor two of them in the
  // last kPushBurstMs, counts (the random server: an answered request sent again is the
  // routine's next step, a handler's own request ends the wait it runs in, and a handler
  // answers each push it is sent, two close pushes even when both came before the first
  // answer left).
  long Count(const std::vector<testing_support::ReceivedRequest>& requests,
             bool after_unanswered = false);
  // The first few repeats seen, as "Module.Action fields".
  const std::vector<std::string>& examples() const { return examples_; }

 private:
  struct Last {
    std::string key;
    size_t fields = 0;  // a hash of its fields' text: a long run meets long texts
    int64_t at_ms = 0;
    bool unanswered = false;
    long seq = 0;     // its place among the requests of every link
    long pushes = 0;  // notifications of its module sent before it
    int64_t second_push_age_ms = -1;
  };
  long seq_ = 0;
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
