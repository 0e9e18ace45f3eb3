#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "protocol/json_value.h"
#include "session/game_session.h"

namespace chores {

// What the daily helper decides from the answers it got, apart from the requests.

// Today in the game's calendar (UTC+8) on the server clock, whatever the machine's
// zone; the machine's Unix time and the clock offset until a server time is known.
platform::DateTime GameToday(const session::GameSession& session);

// Whether day `day` (1 to 31) lacks its bit in a check-in mask (bit 0 = day 1).
bool CheckinDue(int64_t now_month, int day);

// The celebrity to worship: the player named `name` (the last of that name) unless it
// is absent or has no fight number, else the strongest one (the first of equals).
// `fight_num` stays 0 when no player qualifies.
struct Celebrity {
  double fight_num = 0;
  int64_t pid = 0;
  std::string nick;
};
Celebrity ChooseCelebrity(const protocol::JsonValue& players, std::string_view name);

// Coins to give today: up to the smaller of the user's quota and the warehouse limit,
// less what was given already; 0 when nothing is left.
int64_t DonationAmount(int64_t given, int64_t limit, int64_t quota);

}  // namespace chores
