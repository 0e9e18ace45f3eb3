#include "handlers/daily_awards.h"

#include <string>

#include "app/log_writer.h"
#include "handlers/daily_quest_handlers.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr int32_t kAwardCount = 12;
constexpr const char* kTable = "DailyQuestAwardList";

protocol::JsonValue Cell(int32_t award_id, int column) {
  return protocol::JsonArrayElement(GameDataRow(kTable, award_id), column);
}

double Real(int32_t award_id, int column) { return protocol::JsonAsDouble(Cell(award_id, column)); }

}  // namespace

bool DailyAwardTaken(int64_t award_state, int32_t award_id) {
  double left = static_cast<double>(award_state);
  for (int32_t id = kAwardCount; id >= award_id && id >= 1; --id) {
    const double bit = Real(id, 2);
    const bool taken = left - bit >= -1e-7;
    if (taken) left -= bit;
    if (id == award_id) return taken;
  }
  return false;
}

void ClaimDailyAwards(session::GameSession& s, std::string_view tag,
                      const std::function<bool()>& go_on) {
  for (int32_t id = 1; id <= kAwardCount; ++id) {
    if (!(s.player.active_num - Real(id, 4) > 1e-7)) return;
    if (DailyAwardTaken(s.run_state.daily_award_state, id)) continue;
    if (!tag.empty()) app::LogLine(s, tag, "领取:" + GameDataText(kTable, id, 1));
    // Wraps as the 32-bit field would; the table's values are small.
    s.run_state.daily_award_state =
        static_cast<int32_t>(int64_t{s.run_state.daily_award_state} + AsInt(Cell(id, 2)));
    RequestDailyQuestAward(s, id);
    if (go_on && !go_on()) return;
  }
}

}  // namespace handlers
