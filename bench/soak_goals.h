#pragma once

#include <map>
#include <string>

#include "soak_tally.h"

namespace soak {

inline const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// The goals of the run against neutral answers: each routine's requests per pass within
// the bound, and the longest pass against the protocol's own floor.
void PrintNeutralGoals(const std::map<std::string, RoutineWeek>& routines,
                       const PassFigures* longest, int battle_speed);

// The goals of the run against silence: the longest pass within the waits the routines
// may spend, and no request sent again without a wait.
void PrintSilentGoals(const std::map<std::string, RoutineWeek>& routines,
                      const PassFigures* longest, long quick_repeats);

// The goals of the run against the random server: the longest pass within what its requests
// may wait, no routine past the requests its answers allow (the five busiest runs printed
// with what drove them), no quick repeat, and the error lines it logged.
void PrintRandomGoals(const std::map<std::string, RoutineWeek>& routines,
                      const PassFigures* longest, long quick_repeats, long passes, long passes_over,
                      const std::string& first_pass_over, const BusiestRuns& busiest,
                      const std::map<std::string, long>& errors);

}  // namespace soak
