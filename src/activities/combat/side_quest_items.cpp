/*
 * Performs the item work of side quests against the session's item list `s.items`. TurnInSideQuest
 * reads the quest's SideQuestList row and dispatches on column 5: gather and make quests collect
 * stacks of the column 9 item up to the column 14 amount, and strengthen quests look for an item
 * of the column 11 type. Every hand-in goes through Send, which yields 1 only when a handler
 * marked the request answered; TakeFromBag then takes the handed amounts off the live list.
 * MakeQuestItem builds a making request from an ItemMakingList recipe. StrengthenQuestItem first
 * tries the hand-in and otherwise strengthens one piece step by step.
 */
#include "activities/combat/side_quest_items.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "activities/combat/quest_item_requests.h"
#include "activities/combat/side_quest_kinds.h"
#include "activities/events/event_frame.h"
#include "activities/growth/strengthen_step.h"
#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"

namespace combat {

namespace {

constexpr const char* kTag = "[支线任务]";
constexpr int kMakingType = 4;
// No more than 10 items are made per request.
constexpr int64_t kMostMade = 10;
// The recipe's five material and amount pairs sit at columns 2k+1 and 2k+2 for k 1 to 5, that is
// columns 3 to 12; rows with fewer than 15 columns are refused.
constexpr int kRecipePairs = 5;
constexpr int kRecipeColumns = 15;

struct HandIn {
  int32_t pos = 0;
  int64_t num = 0;
};

double Cell(const protocol::JsonValue& row, int column) {
  return protocol::JsonAsDouble(protocol::JsonArrayElement(row, column));
}

// Produces a JSON array such as [{"pos":4,"num":3},{"pos":7,"num":2}]; once the first entry is
// written, `text` is longer than "[", so every later entry is preceded by a comma.
std::string ItemsText(const std::vector<HandIn>& items) {
  std::string text = "[";
  for (const HandIn& h : items) {
    text += (text.size() > 1 ? "," : "") + std::string("{\"pos\":") + std::to_string(h.pos) +
            ",\"num\":" + std::to_string(h.num) + "}";
  }
  return text + "]";
}

// The item's type is ItemList column 1, compared with the quest's type through NumbersEqual.
bool OfType(const session::ItemEntry& item, double type) {
  return handlers::NumbersEqual(protocol::JsonAsDouble(protocol::JsonArrayElement(
                                    handlers::GameDataRow("ItemList", item.item_id), 1)),
                                type);
}

int Send(session::GameSession& s, int32_t id, const std::string& name,
         const std::vector<HandIn>& items) {
  app::LogLine(s, kTag, "完成任务：" + name);
  // Cleared first so that only an answer to this request can set it.
  s.responses.answered = 0;
  RequestReceiveSideQuestAward(s, id, ItemsText(items));
  return s.responses.answered != 0 ? 1 : 0;
}

// Handlers may have changed the bag during the wait: the handed amounts come off the
// live list, found by place. What the server itself took off a stack meanwhile (its
// Item_change for the hand-in) counts toward the amount, so that it does not come off
// twice; a gain pushed meanwhile stays. A stack handed in whole is gone once empty;
// the one that completed the hand-in stays, as the game keeps it.
void TakeFromBag(session::GameSession& s, int32_t item_id, const std::vector<HandIn>& items,
                 const std::vector<session::ItemEntry>& before) {
  const auto at = [item_id](int32_t pos) {
    return [item_id, pos](const session::ItemEntry& e) {
      return e.pos == pos && e.item_id == item_id;
    };
  };
  for (size_t i = 0; i < items.size(); ++i) {
    auto it = std::find_if(s.items.begin(), s.items.end(), at(items[i].pos));
    if (it == s.items.end()) continue;
    const auto was = std::find_if(before.begin(), before.end(), at(items[i].pos));
    // `taken` is what the stack lost since the snapshot, never negative. With 10 before, 7 now and
    // 5 to hand: taken 3, owed 2, left 5.
    const int64_t taken =
        was == before.end() ? 0 : std::max<int64_t>(int64_t{was->num} - it->num, 0);
    const int64_t owed = std::max<int64_t>(items[i].num - taken, 0);
    // The floor at INT32_MIN keeps the value within range for the int32_t cast.
    const int64_t left = std::max<int64_t>(it->num - owed, INT32_MIN);
    // Only entries before the last are erased when empty; the last entry keeps its stack with the
    // new count.
    if (left <= 0 && i + 1 < items.size()) {
      s.items.erase(it);
    } else {
      it->num = static_cast<int32_t>(left);
    }
  }
}

int TurnInStacks(session::GameSession& s, int32_t id, const protocol::JsonValue& row,
                 int32_t& held) {
  const std::string name = handlers::AsText(protocol::JsonArrayElement(row, 2));
  const auto item = handlers::AsInt(protocol::JsonArrayElement(row, 9));
  int64_t need = handlers::AsInt(protocol::JsonArrayElement(row, 14));
  int64_t counted = 0;
  std::vector<HandIn> items;
  // The walk uses a snapshot, because Send can change `s.items` during its wait.
  const std::vector<session::ItemEntry> bag = s.items;
  int result = 0;
  // Smaller stacks go in whole and reduce `need`; the first stack that covers the rest gives only
  // the rest and triggers the send. For a need of 12 and stacks of 5, 4 and 9, the amounts handed
  // are 5, 4 and 3. If no stack covers the rest, nothing is sent and 0 is returned.
  for (const session::ItemEntry& e : bag) {
    if (e.item_id != item) continue;
    counted += e.num;
    if (e.num >= need) {
      items.push_back({e.pos, need});
      result = Send(s, id, name, items);
      if (result == 1) TakeFromBag(s, item, items, bag);
      break;
    }
    items.push_back({e.pos, e.num});
    need -= e.num;
  }
  // `counted` covers only the stacks visited before the break, clamped into int32_t.
  held = static_cast<int32_t>(std::clamp<int64_t>(counted, INT32_MIN, INT32_MAX));
  return result;
}

int TurnInStrengthened(session::GameSession& s, int32_t id, const protocol::JsonValue& row) {
  const double type = Cell(row, 11);
  const int32_t level = handlers::AsInt(protocol::JsonArrayElement(row, 14));
  for (const session::ItemEntry& e : s.items) {
    if (OfType(e, type) && e.strengthen_level >= level) {
      return Send(s, id, handlers::AsText(protocol::JsonArrayElement(row, 2)), {{e.pos, level}});
    }
  }
  return 0;
}

// The largest stack of an item, the first of equal ones; none when no stack holds any.
std::optional<session::ItemEntry> LargestStack(const session::GameSession& s, int32_t item_id) {
  std::optional<session::ItemEntry> best;
  for (const session::ItemEntry& e : s.items) {
    // A strict `>` keeps the first of several equal stacks.
    if (e.item_id == item_id && e.num > 0 && (!best || e.num > best->num)) best = e;
  }
  return best;
}

}  // namespace

int TurnInSideQuest(session::GameSession& s, int32_t side_quest_id, int32_t& held) {
  const protocol::JsonValue row = handlers::GameDataRow("SideQuestList", side_quest_id);
  // An id with no row as an array yields 0, and `held` is left untouched.
  if (protocol::JsonGetType(row) != protocol::kJsonArray) return 0;
  switch (handlers::AsInt(protocol::JsonArrayElement(row, 5))) {
    case kGetItemQuest:
    case kMakeItemQuest:
      return TurnInStacks(s, side_quest_id, row, held);
    case kStrengthenItemQuest:
      return TurnInStrengthened(s, side_quest_id, row);
    default:
      return 0;
  }
}

int MakeQuestItem(session::GameSession& s, int32_t item_id, int32_t count) {
  std::optional<protocol::JsonValue> recipe =
      handlers::FindGameDataRow("ItemMakingList", item_id, 1);
  if (!recipe || protocol::JsonArrayLength(*recipe) < kRecipeColumns) return 0;
  int64_t make = kMostMade;
  std::vector<HandIn> items;
  for (int k = 1; k <= kRecipePairs; ++k) {
    const int32_t material = handlers::AsInt(protocol::JsonArrayElement(*recipe, 2 * k + 1));
    const double per_item = Cell(*recipe, 2 * k + 2);
    // Only a recipe whose five pairs all name a material is made.
    if (!(per_item > 0)) return 0;
    const std::optional<session::ItemEntry> stack = LargestStack(s, material);
    if (!stack) return 0;
    // A stack of 23 at 5 per item allows 4; `make` takes the smallest result over all five
    // materials, starting from 10.
    const auto possible = static_cast<int64_t>(std::floor(stack->num / per_item));
    make = std::min(make, possible);
    if (make <= 0) return 0;
    items.push_back({stack->pos, static_cast<int64_t>(per_item)});
  }
  // A `count` of 0 or less leaves the cap at 10; with make 4 and count 2, 2 are made.
  if (count > 0 && make > count) make = count;
  if (make > 1) {
    // Amounts per item become totals: 5 per item with make 2 sends 10.
    for (HandIn& h : items) h.num *= make;
  }
  s.responses.answered = 0;
  RequestEquipmentMaking(s, ItemsText(items), item_id, static_cast<int32_t>(make), kMakingType);
  return s.responses.answered != 0 ? 1 : 0;
}

int StrengthenQuestItem(session::GameSession& s, int32_t side_quest_id, int32_t value) {
  int32_t held = 0;
  if (TurnInSideQuest(s, side_quest_id, held) == 1) return 1;
  if (!events::CanGoOn(s)) return 0;
  // Without a free strengthen queue nothing is chosen or sent.
  if (handlers::FindFreeStrengthenQueue(s) <= 0) return 0;
  const double type = Cell(handlers::GameDataRow("SideQuestList", side_quest_id), 11);
  std::optional<session::ItemEntry> chosen;
  // Picks the highest strengthen level above 0 among items of the quest's type, keeping the first
  // of equal ones.
  for (const session::ItemEntry& e : s.items) {
    if (e.strengthen_level > 0 && OfType(e, type) &&
        (!chosen || e.strengthen_level > chosen->strengthen_level)) {
      chosen = e;
    }
  }
  if (!chosen) return 0;
  const int32_t pos = chosen->pos;
  for (;;) {
    // Answers during the waits may replace the list: the piece is found again by place.
    auto piece = std::find_if(s.items.begin(), s.items.end(),
                              [pos](const session::ItemEntry& e) { return e.pos == pos; });
    if (piece == s.items.end()) return 0;
    const int32_t level = piece->strengthen_level;
    // Ends at the quest's value or at the player's level, whichever comes first.
    if (level >= value || level >= s.player.level) return 0;
    const int queue = handlers::FindFreeStrengthenQueue(s);
    if (queue < 1) return 0;
    // Ends when the next level costs as much as the coins held or more.
    if (growth::StrengthenCost(piece->item_id, level + 1) >= s.player.coins) return 0;
    if (!growth::StrengthenStep(s, pos, queue)) return -1;
    if (!events::CanGoOn(s)) return 0;
  }
}

}  // namespace combat
