#include "activities/growth/run_equipment_strengthen.h"

#include <algorithm>
#include <vector>

#include "activities/events/event_frame.h"
#include "activities/growth/strengthen_step.h"
#include "engine/game_data_lookups.h"
#include "handlers/growth_requests.h"
#include "link/keep_alive.h"
#include "session/settings_access.h"

namespace growth {

namespace {

using events::CanGoOn;

const session::ItemEntry* FindPiece(const session::GameSession& s, int32_t pos) {
  auto it = std::find_if(s.items.begin(), s.items.end(),
                         [pos](const session::ItemEntry& e) { return e.pos == pos; });
  return it == s.items.end() ? nullptr : &*it;
}

// Whether the run can go on after the step.
bool Step(session::GameSession& s, int32_t pos, int queue) {
  return StrengthenStep(s, pos, queue) && CanGoOn(s);
}

void RunAverage(session::GameSession& s, const std::vector<int32_t>& wanted) {
  for (int queue = handlers::FindFreeStrengthenQueue(s); queue >= 1;
       queue = handlers::FindFreeStrengthenQueue(s)) {
    const session::ItemEntry* chosen = nullptr;
    int32_t lowest = 1000;
    for (int32_t pos : wanted) {
      const session::ItemEntry* piece = FindPiece(s, pos);
      // A later piece must be strictly lower to take the place of an earlier one.
      if (piece && piece->strengthen_level < s.player.level && piece->strengthen_level < lowest) {
        chosen = piece;
        lowest = piece->strengthen_level;
      }
    }
    if (!chosen) return;
    const int64_t cost = StrengthenCost(chosen->item_id, chosen->strengthen_level + 1);
    // Coins equal to the cost suffice here.
    if (cost == 0 || cost > s.player.coins) return;
    if (!Step(s, chosen->pos, queue)) return;
  }
}

void RunSequential(session::GameSession& s, const std::vector<int32_t>& wanted) {
  for (int32_t pos : wanted) {
    int queue = handlers::FindFreeStrengthenQueue(s);
    if (queue < 1) return;
    const session::ItemEntry* piece = FindPiece(s, pos);
    if (!piece) continue;
    const int32_t item_id = piece->item_id;
    // Looked up again after every step: answers during the waits may replace the list.
    for (; queue >= 1 && (piece = FindPiece(s, pos)) && piece->strengthen_level < s.player.level;
         queue = handlers::FindFreeStrengthenQueue(s)) {
      const int64_t cost = StrengthenCost(item_id, piece->strengthen_level + 1);
      // Here the coins must lie strictly above the cost.
      if (cost <= 0 || s.player.coins <= cost) break;
      if (!Step(s, pos, queue)) return;
    }
  }
}

}  // namespace

void RunEquipmentStrengthen(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "装备")) return;
  if (s.timers.sweep_countdown > 0) return;
  if (!session::SettingBool(s.settings, "自动强化装备")) return;
  // A copy: a settings load during a wait may replace the list.
  const std::vector<int32_t> wanted = session::SettingIntList(s.settings, "强化装备列表");
  if (wanted.empty()) return;

  protocol::ResyncServerClock(s);
  if (session::SettingBool(s.settings, "强化平均模式")) {
    RunAverage(s, wanted);
  } else {
    RunSequential(s, wanted);
  }
}

}  // namespace growth
