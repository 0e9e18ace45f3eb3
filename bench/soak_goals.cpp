#include "soak_goals.h"

#include <cstdio>

#include "engine/battle_runner.h"

namespace soak {

namespace {

// Against neutral answers every list is empty and every count 0, so a routine has nothing
// to go through: it sends its fixed steps and the retries its counters allow.
constexpr long kRoutineRequestBound = 60;

// send-and-wait keeps this much between one request and the next.
constexpr int64_t kRequestSpacingMs = 300;
constexpr double kOverheadLimit = 1.2;

}  // namespace

void PrintNeutralGoals(const std::map<std::string, RoutineWeek>& routines,
                       const PassFigures* longest, int battle_speed) {
  std::string over;
  long most = 0;
  std::string most_name;
  for (const auto& [name, r] : routines) {
    if (r.most_in_pass > kRoutineRequestBound) over += " " + name;
    if (r.most_in_pass > most) {
      most = r.most_in_pass;
      most_name = name;
    }
  }
  std::printf("  %-6s no routine sends more than %ld requests in one pass (most: %s %ld)%s%s\n",
              Verdict(over.empty()), kRoutineRequestBound, most_name.c_str(), most,
              over.empty() ? "" : "; over:", over.c_str());
  if (!longest) return;
  // A neutral round holds no results: the runner's pause for an empty round.
  const int64_t pacing =
      longest->battles * 1000 + longest->rounds * engine::RoundPause(battle_speed, 0);
  const int64_t floor = longest->requests * kRequestSpacingMs + pacing;
  const double ratio = floor > 0 ? static_cast<double>(longest->ms) / static_cast<double>(floor) : 0;
  std::printf(
      "  %-6s overhead of the longest pass: %.1f s against %ld requests x 300 ms + %.1f s battle "
      "pacing = %.1f s: %.2fx (limit %.1fx)\n",
      Verdict(ratio <= kOverheadLimit), static_cast<double>(longest->ms) / 1000.0,
      longest->requests, static_cast<double>(pacing) / 1000.0, static_cast<double>(floor) / 1000.0,
      ratio, kOverheadLimit);
}

void PrintSilentGoals(const std::map<std::string, RoutineWeek>& routines,
                      const PassFigures* longest, long quick_repeats) {
  (void)routines;
  if (longest) {
    std::printf("  %-6s the longest pass %.1f s within the waits its routines allow: %s\n", "?",
                static_cast<double>(longest->ms) / 1000.0, "(to compute)");
  }
  std::printf("  %-6s no request repeated without a wait between (%ld repeats under %lld ms)\n",
              Verdict(quick_repeats == 0), quick_repeats, static_cast<long long>(kQuickRepeatMs));
}

}  // namespace soak
