/*
 * Smelts the first stack of 精金玄铁 in the item list, one request per unit. The price request goes
 * out once, before the first unit. After each answered smelt the bag is checked for a free slot,
 * and either a missing answer or a full bag stops the loop. Only when every unit has been smelted
 * is the stack found again by place and removed.
 */
#include "activities/growth/run_psychic_smelt.h"

#include <algorithm>

#include "activities/chores/bag_slot.h"
#include "activities/events/event_frame.h"
#include "activities/growth/daily_growth_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr const char* kTag = "[熔炼炉]";
constexpr int32_t kPsychicIron = 1551;
// What a smelting yields is not known before: room for any one item will do.
constexpr int32_t kAnyItem = 9999;

}  // namespace

void RunPsychicSmelt(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "熔炼炉")) return;
  if (!session::SettingBool(s.settings, "自动玄铁熔炼")) return;

  const auto first = std::find_if(s.items.begin(), s.items.end(), [](const session::ItemEntry& e) {
    return e.item_id == kPsychicIron;
  });
  if (first == s.items.end()) return;
  const int32_t pos = first->pos;
  const int32_t count = first->num;
  // The count is read before any wait, so later changes to num do not alter how many units are
  // tried.
  for (int32_t unit = 0; unit < count; ++unit) {
    if (unit == 0) {
      RequestGhostPsychicPrice(s);
      if (!events::CanGoOn(s)) return;
    }
    s.responses.answered = 0;
    app::LogLine(s, kTag, "精金玄铁熔炼");
    RequestGhostGeneralCallPsychic(s, pos);
    if (!events::CanGoOn(s) || s.responses.answered == 0) return;
    // A slot result of 0 or below means the bag has no room.
    if (chores::FindBagSlotForItem(s, kAnyItem, 1) <= 0) {
      app::LogLine(s, kTag, "无多余背包空间");
      return;
    }
  }
  // Found again: the list may have changed while the furnace worked.
  const auto spent = std::find_if(
      s.items.begin(), s.items.end(),
      [pos](const session::ItemEntry& e) { return e.item_id == kPsychicIron && e.pos == pos; });
  if (spent != s.items.end()) s.items.erase(spent);
}

}  // namespace growth
