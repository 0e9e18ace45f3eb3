/*
 * Pure decisions for the daily helper, made from values the requests left: the game's date,
 * check-in bits, which celebrity to worship and how many coins to donate.
 */
#include "activities/chores/daily_helper_choices.h"

#include <algorithm>

#include "handlers/handler_family.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace chores {

platform::DateTime GameToday(const session::GameSession& s) {
  // A server time above zero wins; otherwise the machine clock shifted by the known offset is
  // used.
  const int64_t now = s.timers.server_clock > 0
                          ? s.timers.server_clock
                          : platform::CurrentClock().UnixSeconds() + s.timers.clock_offset;
  return platform::UnixToDateTime(now);
}

bool CheckinDue(int64_t now_month, int day) {
  if (day < 1 || day > 31) return false;
  // Only the low 32 bits count: mask 5 (days 1 and 3) makes day 2 due and day 3 not.
  return ((static_cast<uint64_t>(now_month) & 0xFFFFFFFFu) >> (day - 1) & 1u) == 0;
}

Celebrity ChooseCelebrity(const protocol::JsonValue& players, std::string_view name) {
  Celebrity target;
  const int n = protocol::JsonArrayLength(players);
  if (!name.empty()) {
    // There is no break, so a later player with the same nick replaces an earlier one.
    for (int i = 0; i < n; ++i) {
      const protocol::JsonValue p = protocol::JsonArrayElement(players, i);
      if (handlers::ReadText(p, "nick") != name) continue;
      target = {handlers::ReadReal(p, "fight_num"), handlers::ReadInt64(p, "pid"),
                handlers::ReadText(p, "nick")};
    }
  }
  if (handlers::NumbersEqual(target.fight_num, 0)) {
    for (int i = 0; i < n; ++i) {
      const protocol::JsonValue p = protocol::JsonArrayElement(players, i);
      const double fight = handlers::ReadReal(p, "fight_num");
      // Only a fight number above the best by more than 1e-7 replaces it, so of equal fight
      // numbers the first stays.
      if (!(fight - target.fight_num > 1e-7)) continue;
      target = {fight, handlers::ReadInt64(p, "pid"), handlers::ReadText(p, "nick")};
    }
  }
  return target;
}

int64_t DonationAmount(int64_t given, int64_t limit, int64_t quota) {
  if (given >= limit || given >= quota) return 0;
  // Given 300, limit 1000 and quota 500, 200 more go out today.
  return std::min(quota, limit) - given;
}

}  // namespace chores
