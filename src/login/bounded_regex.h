#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace login {

// Steps a search may take before it is given up. A pattern from server.ini can backtrack
// without end against a hostile page; this keeps the window thread's stall short.
inline constexpr int64_t kRegexStepBudget = 20'000'000;

// Searches `text` once for the Perl-style `pattern` (no letter case, "." matching line
// breaks) and gives the leftmost match's groups 1 to `groups`, each "" when it took no part.
// Nothing when the pattern does not compile, the search finds nothing or runs out of budget.
std::optional<std::vector<std::string>> SearchGroups(std::string_view text,
                                                     std::string_view pattern, std::size_t groups,
                                                     int64_t step_budget = kRegexStepBudget);

}  // namespace login
