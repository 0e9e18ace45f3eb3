#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "session/game_session.h"

namespace handlers {

// The daily activity awards of DailyQuestAwardList (rows 1 to 12: column 1 the name,
// column 2 the award's bit value in the award state, column 4 the points it needs).

// The busy-guard name under which every claim run goes, the daily helper's and the
// Active_num_change push's alike: one claim run at a time.
inline constexpr std::string_view kDailyAwardClaims = "Daily_quest.Active_num_change";

// Whether an award counts as taken in an award state: the bit values are taken off
// the state from the highest id down, and an award whose value could be taken off is
// taken.
bool DailyAwardTaken(int64_t award_state, int32_t award_id);

// Claims, from the lowest id up, every award not yet taken, until the first one whose
// need the activity points do not pass. Each award's bit value is added to the award
// state before its request waits and the state is read afresh for each award: a state
// the server sends meanwhile replaces the claim's bit instead of getting it twice, and
// whatever claims inside that wait sees the award taken. A non-empty `tag` logs "领取:"
// and the award's name first. After each wait the run ends unless `go_on` holds.
void ClaimDailyAwards(session::GameSession& session, std::string_view tag,
                      const std::function<bool()>& go_on);

}  // namespace handlers
