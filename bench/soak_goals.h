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

}  // namespace soak
