/*
 * Prints the "met" or "MISSED" goal lines of a soak run, with one function for each kind of
 * server: neutral answers, silence and the random server. Each function takes per-routine tallies
 * over the whole run, keyed by routine name, and the figures of the longest pass. It builds
 * space-separated lists of the routines that broke a bound and prints one verdict line per goal
 * with the list appended. The neutral printer also rebuilds a time floor from the longest pass's
 * counts and splits any time beyond it by routine. A null longest pass skips the pass-level lines.
 */
#include "soak_goals.h"

#include <cstdio>

#include "engine/battle_runner.h"
#include "soak_world.h"

namespace soak {

namespace {

// Against neutral answers every list is empty and every count 0, so a routine has nothing
// to go through: it sends its fixed steps (the longest Part lists a dozen or so, the daily
// helper's chores) and the retries its counters allow. Battle rounds are bounded apart, by
// the battle runner's 200 rounds, and the timed events by their window.
constexpr long kRoutineRequestBound = 60;
constexpr long kRoundsPerBattle = 200;

// send-and-wait keeps this much between one request and the next; a keep-alive is never
// answered and waits its whole 5 s.
constexpr int64_t kRequestSpacingMs = 300;
constexpr int64_t kKeepAliveMs = 5000;
// The longest pass may take at most 1.2 times its floor, and a ratio equal to the limit still
// counts as met. For example, a floor of 100 s and a pass of 118 s give 1.18x, which is met.
constexpr double kOverheadLimit = 1.2;

// Converts milliseconds to seconds for printing only; for example, 5000 becomes 5.0.
double S(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

}  // namespace

void PrintNeutralGoals(const std::map<std::string, RoutineWeek>& routines,
                       const PassFigures* longest, int battle_speed) {
  std::string over;
  std::string long_battles;
  std::string past_window;
  long most = 0;
  std::string most_name;
  // The map iterates in name order, so each printed list is alphabetical. Event routines are
  // judged by their longest run against the window, other routines by requests per pass, and every
  // routine by rounds per battle.
  for (const auto& [name, r] : routines) {
    if (IsEventRoutine(name)) {
      if (r.longest_ms > kEventWindowMs) past_window += " " + name;
    } else {
      if (r.most_in_pass > kRoutineRequestBound) over += " " + name;
      // Only non-event routines compete for "most". The strict comparison keeps the alphabetically
      // first name on a tie, and with no such routine the line prints an empty name and 0.
      if (r.most_in_pass > most) {
        most = r.most_in_pass;
        most_name = name;
      }
    }
    if (r.most_rounds_per_battle > kRoundsPerBattle) long_battles += " " + name;
  }
  std::printf(
      "  %-6s no routine sends more than %ld requests of its own in one pass (most: %s %ld)%s%s\n",
      Verdict(over.empty()), kRoutineRequestBound, most_name.c_str(), most,
      over.empty() ? "" : "; over:", over.c_str());
  std::printf("  %-6s no battle asks more than %ld rounds%s%s\n", Verdict(long_battles.empty()),
              kRoundsPerBattle, long_battles.empty() ? "" : "; over:", long_battles.c_str());
  std::printf("  %-6s each timed event's run ends with its window (%.0f min)%s%s\n",
              Verdict(past_window.empty()), S(kEventWindowMs) / 60,
              past_window.empty() ? "" : "; past it:", past_window.c_str());
  if (!longest) return;
  const RoutineRun& w = longest->whole;
  // A neutral round holds no results: the runner's pause for an empty round.
  const int64_t pacing = w.battles * 1000 + w.rounds * engine::RoundPause(battle_speed, 0);
  // Every request, keep-alives included, already carries the 300 ms spacing, so each keep-alive
  // adds only the remaining 4700 ms. For example, 100 requests of which 4 are keep-alives give
  // 30000 + 18800 = 48800 ms before pacing.
  const int64_t floor =
      w.requests * kRequestSpacingMs + w.keep_alives * (kKeepAliveMs - kRequestSpacingMs) + pacing;
  // A zero floor (an empty pass) gives a ratio of 0, which avoids a division by zero and reads as
  // met.
  const double ratio =
      floor > 0 ? static_cast<double>(longest->ms) / static_cast<double>(floor) : 0;
  std::printf(
      "  %-6s overhead of the longest pass: %.1f s against %ld requests x 0.3 s (%ld keep-alives "
      "x 5 s) + %.1f s battle pacing = %.1f s: %.2fx (limit %.1fx)\n",
      Verdict(ratio <= kOverheadLimit), S(longest->ms), w.requests, w.keep_alives, S(pacing),
      S(floor), ratio, kOverheadLimit);
  // Where the time beyond the floor went, by routine.
  std::string excess;
  for (const auto& [name, run] : longest->routines) {
    const int64_t own_floor = run.requests * kRequestSpacingMs +
                              run.keep_alives * (kKeepAliveMs - kRequestSpacingMs) +
                              run.battles * 1000 + run.rounds * engine::RoundPause(battle_speed, 0);
    // A routine is listed only when it is at least 2 s past its own floor, and a negative excess
    // is skipped. Whole seconds are printed, truncated, so 3.7 s prints as "3 s".
    if (run.ms - own_floor >= 2000)
      excess += " " + name + " " + std::to_string((run.ms - own_floor) / 1000) + " s";
  }
  if (!excess.empty())
    std::printf("         time beyond the floor, by routine:%s\n", excess.c_str());
}

void PrintSilentGoals(const std::map<std::string, RoutineWeek>& routines,
                      const PassFigures* longest, long quick_repeats) {
  if (longest) {
    // The allowed time is the sum that CostOf builds for the whole pass: time-outs, keep-alives,
    // pacing and pauses.
    std::printf(
        "  %-6s the longest pass %.1f s within the waits its routines may spend unanswered, "
        "%.1f s (%.1f s of them the timed events' windows)\n",
        Verdict(longest->ms <= longest->whole.allowed_ms), S(longest->ms),
        S(longest->whole.allowed_ms), S(longest->window_ms));
  }
  std::string over;
  long left_out = 0;
  for (const auto& [name, r] : routines) {
    // Runs that lost the link are only counted here, so the line can report how many were left out
    // of the per-routine maxima.
    left_out += r.runs_with_link_loss;
    if (r.most_over_ms > 0)
      over += " " + name + " +" + std::to_string(r.most_over_ms / 1000) + " s";
  }
  std::printf(
      "  %-6s no routine runs longer than its requests may wait (%ld runs that lost the link "
      "and logged in again left out)%s%s\n",
      Verdict(over.empty()), left_out, over.empty() ? "" : ":", over.c_str());
  std::printf("  %-6s no request repeated without a wait between (%ld repeats under %lld ms)\n",
              Verdict(quick_repeats == 0), quick_repeats, static_cast<long long>(kQuickRepeatMs));
}

void PrintRandomGoals(const std::map<std::string, RoutineWeek>& routines,
                      const PassFigures* longest, long quick_repeats, long passes, long passes_over,
                      const std::string& first_pass_over, const BusiestRuns& busiest,
                      const std::map<std::string, long>& errors) {
  if (longest) {
    std::printf(
        "  %-6s every pass within what its requests may wait unanswered: %ld of %ld passes "
        "over; the longest %.1f s against %.1f s (%.1f s of them the timed events' windows)\n",
        Verdict(passes_over == 0), passes_over, passes, S(longest->ms),
        S(longest->whole.allowed_ms), S(longest->window_ms));
    if (!first_pass_over.empty())
      std::printf("         the first over: %s\n", first_pass_over.c_str());
  }
  std::string over_time;
  std::string over_requests;
  long left_out = 0;
  for (const auto& [name, r] : routines) {
    left_out += r.runs_with_link_loss;
    if (r.most_over_ms > 0)
      over_time += " " + name + " +" + std::to_string(r.most_over_ms / 1000) + " s";
    if (r.runs_over_request_bound > 0)
      over_requests += " " + name + " (" + std::to_string(r.runs_over_request_bound) + " runs)";
  }
  std::printf(
      "  %-6s no routine runs longer than its requests may wait (%ld runs that lost the link "
      "left out)%s%s\n",
      Verdict(over_time.empty()), left_out, over_time.empty() ? "" : ":", over_time.c_str());
  std::printf(
      "  %-6s no routine sends more requests of its own in one pass than %ld, %ld per member of "
      "the lists and arrays the server sent during its run and the largest count it named%s%s\n",
      Verdict(over_requests.empty()), kFixedRequestBound, kRequestsPerMember,
      over_requests.empty() ? "" : "; over:", over_requests.c_str());
  std::printf(
      "         the five busiest runs (own requests, bound, the request sent most, the "
      "answer with most members):\n");
  // The runs come sorted by own requests, largest first. The bound is 60 + 5 per member + the
  // largest count, so 4 members and a count of 10 give 90. %.200s cuts the answer text at 200
  // characters.
  for (const BusyRun& b : busiest.runs()) {
    std::printf("         day %d %-22s %5ld / %5lld  %s x%ld  %.200s\n", b.day, b.routine.c_str(),
                b.own, static_cast<long long>(RequestBound(b.run)), b.run.most_sent.c_str(),
                b.run.most_sent_times, b.run.richest_answer.c_str());
  }
  std::printf(
      "  %-6s no unanswered request sent again without a wait between (%ld repeats under %lld "
      "ms)\n",
      Verdict(quick_repeats == 0), quick_repeats, static_cast<long long>(kQuickRepeatMs));
  long total = 0;
  for (const auto& [line, count] : errors) total += count;
  // This line is labelled "info" and never reports MISSED, whatever the total.
  std::printf("  %-6s error lines logged: %ld (each to be traced to the answer that caused it)\n",
              "info", total);
  // The error lines print in the map's key order (alphabetical by line), not by their count.
  for (const auto& [line, count] : errors) std::printf("         %6ld  %s\n", count, line.c_str());
}

}  // namespace soak
