/*
 * Runs the painting activity in two steps per pass. Challenge reads the cleared paint key and
 * walks PaintMissionList to find both the highest mission the player's level allows and the
 * mission the key matches. It then fights the next mission unless the ladder is caught up.
 * PaintStack next spends the pigment stacks noted from the end of the item list, one request per
 * unit, carrying the unanswered streak across stacks. Spending a stack's last unit, a lost
 * session, or three unanswered requests in a row each end the run.
 */
#include "activities/growth/run_paint.h"

#include <cstdint>

#include "activities/events/event_frame.h"
#include "activities/growth/growth_requests.h"
#include "activities/growth/item_stacks.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[魔画]";
constexpr int32_t kPigment = 749;
constexpr int32_t kAdvancedPigment = 773;
constexpr int32_t kDefeatsADay = 4;
// A silent server holds the pass 5 s a unit: three unanswered in a row end the run.
constexpr int kUnansweredInARow = 3;

// Whether the run can go on.
bool Challenge(session::GameSession& s) {
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestPaintInfo(s);
  if (!CanGoOn(s)) return false;
  const int64_t key = handlers::ReadInt64(s.responses.shared_answer, "paint_key");
  int64_t allowed = 0;
  int64_t cleared = 0;
  handlers::ForEachGameDataRow("PaintMissionList", [&](const protocol::JsonValue& row) {
    const auto column = [&row](int i) {
      return protocol::JsonAsDouble(protocol::JsonArrayElement(row, i));
    };
    // Rows are walked in table order, so allowed ends as the id of the last row whose level column
    // does not exceed the player's level by more than 1e-7.
    if (!(column(2) - s.player.level > 1e-7)) allowed = static_cast<int64_t>(column(0));
    if (handlers::NumbersEqual(column(3), static_cast<double>(key))) {
      cleared = static_cast<int64_t>(column(0));
    }
    return false;
  });
  // A key beyond the allowed mission leaves the counter alone. A caught-up ladder sets the counter
  // to four, so later passes skip the challenge.
  if (cleared > allowed) return true;
  if (cleared == allowed) {
    s.counters.paint_battles = kDefeatsADay;
    return true;
  }
  // Example: with 5 cleared and 8 allowed, mission 6 is fought.
  const int64_t next = cleared + 1;
  app::LogLine(s, kTag, "挑战:" + handlers::GameDataText("PaintMissionList", next, 1));
  const int64_t battle_type =
      handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_PAINT"));
  engine::RunBattle(s, battle_type, next);
  if (!CanGoOn(s)) return false;
  // Only a battle ending with status 2 adds to the day's count.
  if (s.battle.status == 2) ++s.counters.paint_battles;
  return true;
}

enum class StackEnd { kNext, kRunOver };

StackEnd PaintStack(session::GameSession& s, int32_t pos, int32_t item_id, int& unanswered) {
  const session::ItemEntry* stack = FindStack(s, pos, item_id);
  if (!stack) return StackEnd::kNext;
  // The unit count is read once, so later changes to the stack's num do not lengthen the loop.
  const int32_t n = stack->num;
  const int32_t paint_type = session::SettingInt(s.settings, "魔画作画类别");
  for (int32_t u = 1; u <= n; ++u) {
    s.responses.answered = 0;
    if (item_id == kPigment) {
      app::LogLine(s, kTag, "普通作画");
      RequestPaintGeneralPaint(s, pos, paint_type);
    } else {
      app::LogLine(s, kTag, "高级作画");
      RequestPaintIngotPaint(s, pos, paint_type);
    }
    if (!CanGoOn(s)) return StackEnd::kRunOver;
    if (s.responses.answered == 0) {
      if (++unanswered >= kUnansweredInARow) return StackEnd::kRunOver;
      continue;
    }
    unanswered = 0;
    // The stack's last unit is spent with the flag set, and this ends the whole run rather than
    // moving on to the next stack.
    if (n == 1 || u == n) {
      SpendUnit(s, pos, item_id, true);
      return StackEnd::kRunOver;
    }
    SpendUnit(s, pos, item_id, false);
    // An answer that replaced the list without the stack leaves nothing to spend here.
    if (!FindStack(s, pos, item_id)) return StackEnd::kNext;
  }
  return StackEnd::kNext;
}

}  // namespace

void RunPaint(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "魔画")) return;

  if (session::SettingBool(s.settings, "自动魔画挑战") && s.counters.paint_battles < kDefeatsADay) {
    if (!Challenge(s)) return;
  }
  if (!session::SettingBool(s.settings, "自动魔画作画")) return;
  const bool advanced = session::SettingBool(s.settings, "魔画高级作画");
  // The stacks to spend, from the last entry of the list to the first, noted before any
  // wait; each is found again by place and item.
  std::vector<session::ItemEntry> stacks;
  // Copies are kept, but only pos and item_id are used later, to find each stack again.
  for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
    if (it->item_id == kPigment || (advanced && it->item_id == kAdvancedPigment)) {
      stacks.push_back(*it);
    }
  }
  int unanswered = 0;
  for (const session::ItemEntry& stack : stacks) {
    if (PaintStack(s, stack.pos, stack.item_id, unanswered) == StackEnd::kRunOver) return;
  }
}

}  // namespace growth
