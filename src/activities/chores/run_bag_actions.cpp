/*
 * Runs the bag chores for a session in state 3, in this order and each only when its setting is
 * on: opening free boxes, moving listed items to the warehouse and selling listed items. Each step
 * takes a snapshot of the bag stacks as position and item id pairs, finds the entry again in
 * s.items after every wait, then edits that list to match what the answered request did. A step
 * that ends the run stops the later steps. Any answered request sets changed, and the bag lists
 * panel is refreshed at the end if the session can still go on.
 */
#include "activities/chores/run_bag_actions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "activities/chores/bag_slot.h"
#include "activities/chores/warehouse_slot.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/item_requests.h"
#include "platform/services.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr const char* kTag = "[物品]";
// The ItemList column 1 value that FreeBox requires.
constexpr int32_t kBoxType = 20;
constexpr double kSlack = 1e-7;

enum class Step { kDone, kEndRun };

bool InBag(int32_t pos) { return pos >= kFirstBagPos && pos <= kLastBagPos; }

std::string ItemName(int32_t item_id) { return handlers::GameDataText("ItemList", item_id, 4); }

// A stack to visit, named by position and item: answers and the bag panel replace or
// edit the list while requests wait, so the entry is looked for again after each wait.
struct Stack {
  int32_t pos;
  int32_t item_id;
};

// The bag stacks of listed items, last to first as the list stood when a step began.
std::vector<Stack> BagStacks(const session::GameSession& s) {
  std::vector<Stack> stacks;
  for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
    // Items without an ItemList row have no name, type or value to go by.
    if (InBag(it->pos) && protocol::JsonGetType(handlers::GameDataRow("ItemList", it->item_id)) ==
                              protocol::kJsonArray) {
      stacks.push_back({it->pos, it->item_id});
    }
  }
  return stacks;
}

// Both position and item id must match, so a place that now holds another item is not taken for
// the noted stack.
std::vector<session::ItemEntry>::iterator Find(session::GameSession& s, const Stack& stack) {
  return std::find_if(s.items.begin(), s.items.end(), [&](const session::ItemEntry& e) {
    return e.pos == stack.pos && e.item_id == stack.item_id;
  });
}

// A box qualifies by type 20 and a zero in ItemList column 21; an empty 宝箱清单 admits all such
// boxes, else the name must be a whole entry of the list.
bool FreeBox(const Stack& stack, const std::string& list) {
  if (handlers::GameDataInt("ItemList", stack.item_id, 1) != kBoxType) return false;
  if (handlers::GameDataInt("ItemList", stack.item_id, 21) != 0) return false;
  return list.empty() || MatchesWholeName(list, ItemName(stack.item_id));
}

// One request per box; the entry shrinks with each answered one. A box that the server
// took off itself during the wait (its Item_change) comes off only once.
Step OpenBoxes(session::GameSession& s, bool& changed) {
  const std::string& list = session::SettingText(s.settings, "宝箱清单");
  for (const Stack& stack : BagStacks(s)) {
    auto entry = Find(s, stack);
    if (entry == s.items.end() || entry->num < 1 || !FreeBox(stack, list)) continue;
    const std::string name = ItemName(stack.item_id);
    // One open request per item in the stack, as counted before the first request.
    for (int32_t left = entry->num; left > 0; --left) {
      // With num 3, a push during the wait that set it to 2 leaves it at 2, while an unchanged 3
      // is lowered here to 2.
      const int32_t was = entry->num;
      app::LogLine(s, kTag, "开启宝箱：" + name);
      s.responses.answered = 0;
      handlers::RequestOpenBox(s, stack.pos, 0, 1, 0);
      // An unanswered box ends the whole run, warehouse moves and selling included.
      if (!events::CanGoOn(s) || s.responses.answered == 0) return Step::kEndRun;
      changed = true;
      entry = Find(s, stack);
      // The stack was removed during the wait, so nothing is left to open.
      if (entry == s.items.end()) break;
      if (entry->num >= was) --entry->num;
      if (entry->num < 1) {
        s.items.erase(entry);
        break;
      }
    }
  }
  return Step::kDone;
}

Step MoveToWarehouse(session::GameSession& s, bool& changed) {
  const std::string& list = session::SettingText(s.settings, "入库清单");
  bool moved = false;
  for (const Stack& stack : BagStacks(s)) {
    auto entry = Find(s, stack);
    // Unlike boxes and selling, the warehouse list matches any part of itself: the list "iron
    // sword,shield" takes an item named "sword".
    if (entry == s.items.end() || !MatchesPartName(list, ItemName(stack.item_id))) continue;
    bool joined = false;
    // joined tells whether dest is an existing stack of the same item rather than an empty place;
    // a result below 1 means there is no room.
    const int32_t dest = FindWarehouseSlotForItem(s, stack.item_id, entry->num, joined);
    if (dest < 1) continue;
    app::LogLine(s, kTag, "移动：" + ItemName(stack.item_id));
    s.responses.answered = 0;
    handlers::RequestItemMoveItem(s, stack.pos, dest);
    if (!events::CanGoOn(s)) return Step::kEndRun;
    // An unanswered move stops the moving but still ends as kDone, so selling can follow and the
    // full refetch below still runs.
    if (s.responses.answered == 0) break;
    moved = changed = true;
    entry = Find(s, stack);
    if (entry == s.items.end()) continue;
    if (!joined) {
      // A move to an empty place relabels the entry and re-sorts by position, keeping the
      // ascending order that FindBagSlotForItem's gap scan relies on.
      entry->pos = dest;
      std::stable_sort(
          s.items.begin(), s.items.end(),
          [](const session::ItemEntry& a, const session::ItemEntry& b) { return a.pos < b.pos; });
      continue;
    }
    const int32_t num = entry->num;
    // When the stacks joined, the destination gains the moved count.
    if (auto onto = Find(s, {dest, stack.item_id}); onto != s.items.end()) onto->num += num;
  }
  if (moved) {
    // After any move the whole item list is fetched again, replacing these local edits with the
    // server's view.
    handlers::RequestItemGetAllItems(s);
    if (!events::CanGoOn(s)) return Step::kEndRun;
  }
  return Step::kDone;
}

void Sell(session::GameSession& s, bool& changed) {
  const std::string& list = session::SettingText(s.settings, "出售清单");
  for (const Stack& stack : BagStacks(s)) {
    auto entry = Find(s, stack);
    if (entry == s.items.end() || entry->num < 1) continue;
    const std::string name = ItemName(stack.item_id);
    if (!MatchesWholeName(list, name)) continue;
    // The bag panel refuses to sell what has no value; so does the step.
    const double value = handlers::GameDataInt("ItemList", stack.item_id, 17);
    if (value <= kSlack) continue;
    app::LogLine(s, kTag, "出售：" + name + "x" + std::to_string(entry->num));
    s.responses.answered = 0;
    handlers::RequestItemSellItem(s, stack.pos);
    // A refused or unanswered sale ends selling only; changed keeps what earlier steps did.
    if (!events::CanGoOn(s) || s.responses.answered == 0) return;
    changed = true;
    // The whole stack is dropped locally, as the log line reports its full count.
    if (entry = Find(s, stack); entry != s.items.end()) s.items.erase(entry);
  }
}

void Run(session::GameSession& s, bool& changed) {
  if (session::SettingBool(s.settings, "自动开启宝箱") && OpenBoxes(s, changed) == Step::kEndRun) {
    return;
  }
  // The move and sell steps also need a nonempty list; box opening runs with an empty list and
  // then opens every free box.
  if (session::SettingBool(s.settings, "自动入库") &&
      !session::SettingText(s.settings, "入库清单").empty() &&
      MoveToWarehouse(s, changed) == Step::kEndRun) {
    return;
  }
  if (session::SettingBool(s.settings, "自动出售物品") &&
      !session::SettingText(s.settings, "出售清单").empty()) {
    Sell(s, changed);
  }
}

}  // namespace

// Commas are added on both ends so only whole entries match: the list "a,bc" matches "bc" but not
// "b".
bool MatchesWholeName(std::string_view list, std::string_view name) {
  return ("," + std::string(list) + ",").find("," + std::string(name) + ",") != std::string::npos;
}

bool MatchesPartName(std::string_view list, std::string_view name) {
  return list.find(name) != std::string_view::npos;
}

void RunBagActions(std::shared_ptr<session::GameSession>& current) {
  // The copy keeps the session alive through the waits even if current is reset.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  bool changed = false;
  Run(s, changed);
  // There is no refresh when nothing was answered or the session can no longer go on.
  if (changed && events::CanGoOn(s)) platform::Ui().RefreshPanel(platform::Panel::BagLists);
}

}  // namespace chores
