/*
 * Buys the ticked goods from the voucher merchant and opens some of them afterwards.
 * RunVoucherShop fetches the day's purchase record into the shared answer slot and keeps a copy.
 * It restores that copy before each good, because BuyVoucherItems reads the record from the slot.
 * BuyVoucherItems sends one purchase per piece and finds a bag position again after each answer.
 * OpenAndUseBagStacks then opens the stacks of goods marked open_after.
 */
#include "activities/chores/run_voucher_shop.h"

#include <algorithm>
#include <array>
#include <vector>

#include "activities/chores/bag_slot.h"
#include "activities/chores/voucher_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/item_requests.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr const char* kTag = "[杂货商]";

// price is in vouchers per piece, daily_limit is pieces per day, and open_after marks goods opened
// from the bag once bought.
struct Good {
  int32_t item_id;
  int32_t price;
  int32_t daily_limit;
  bool open_after;
};

// In the order of the check list 设置_杂货商礼券商品框.
constexpr std::array<Good, 13> kGoods = {{
    {590, 5, 10, true},     // 阅历之书
    {626, 5, 10, true},     // 友情之书
    {297, 1, 10, false},    // 调味品
    {625, 40, 1, true},     // 铜钱袋
    {624, 10, 5, false},    // 包子
    {833, 5, 1, false},     // 茶叶蛋
    {749, 2, 5, false},     // 颜料
    {638, 99, 2, false},    // 灵石袋
    {387, 30, 1, false},    // 英雄贴
    {635, 100, 1, false},   // 仓库扩容符
    {632, 50, 3, false},    // 根骨灵符
    {1022, 50, 3, false},   // 希望之魂
    {1114, 100, 1, false},  // 上古门石
}};

// A position outside kFirstBagPos to kLastBagPos stops buying and is never opened.
bool Usable(int32_t pos) { return pos >= kFirstBagPos && pos <= kLastBagPos; }

std::string ItemName(int32_t item_id) { return handlers::GameDataText("ItemList", item_id, 4); }

// The entry still at `pos` holding the item: answers and pushes replace the list while
// a request waits.
std::vector<session::ItemEntry>::iterator FindEntry(session::GameSession& s, int32_t pos,
                                                    int32_t item_id) {
  return std::find_if(s.items.begin(), s.items.end(), [&](const session::ItemEntry& e) {
    return e.pos == pos && e.item_id == item_id;
  });
}

}  // namespace

void BuyVoucherItems(session::GameSession& s, int32_t item_id, int32_t price, int32_t daily_limit) {
  int32_t pos = FindBagSlotForItem(s, item_id, 1);
  if (!Usable(pos)) return;
  // With no record entry for the item the whole limit is left; for example, limit 10 with num 7 in
  // the record leaves 3.
  int64_t left = daily_limit;
  const protocol::JsonValue record = protocol::JsonGetMember(s.responses.shared_answer, "record");
  const int n = protocol::JsonArrayLength(record);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(record, i);
    if (!handlers::NumbersEqual(handlers::ReadReal(entry, "item_id"), item_id)) continue;
    left = int64_t{daily_limit} - handlers::ReadInt(entry, "num");
    break;
  }
  // The local voucher count is lowered after each answered piece, so the balance bounds the loop.
  // Example: price 5 and 12 vouchers allow two pieces (12, 7, 2) even when more of the limit is
  // left.
  while (left > 0 && int64_t{s.player.voucher} >= price && Usable(pos)) {
    app::LogLine(s, kTag, "购买:" + ItemName(item_id));
    s.responses.answered = 0;
    RequestItemBuyByVoucher(s, item_id, pos);
    if (!events::CanGoOn(s) || s.responses.answered == 0) return;
    pos = FindBagSlotForItem(s, item_id, 1);
    --left;
    s.player.voucher -= price;
  }
}

void OpenAndUseBagStacks(session::GameSession& s, int32_t item_id) {
  // The places to use, noted first; each is found again by place and item after a wait.
  std::vector<int32_t> places;
  for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
    if (it->item_id == item_id && Usable(it->pos)) places.push_back(it->pos);
  }
  for (int32_t pos : places) {
    auto entry = FindEntry(s, pos, item_id);
    if (entry == s.items.end()) continue;
    app::LogLine(s, kTag, "打开使用:" + ItemName(item_id));
    s.responses.answered = 0;
    // The count passed is the entry's num, so the whole stack is opened in one request.
    handlers::RequestOpenBox(s, pos, 0, entry->num, 0);
    if (!events::CanGoOn(s)) return;
    // An unanswered open keeps its entry and moves on to the next noted place.
    if (s.responses.answered == 0) continue;
    entry = FindEntry(s, pos, item_id);
    // Dropped from the local item list, so the same stack is not taken for an unopened one by a
    // later search.
    if (entry != s.items.end()) s.items.erase(entry);
  }
}

void RunVoucherShop(session::GameSession& s) {
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动杂货商礼券购买")) return;
  if (!engine::FeatureUnlocked(s, "礼券商人")) return;

  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestItemGetVoucherRecord(s);
  if (!events::CanGoOn(s)) return;
  // Other answers share the slot while the purchases wait: each good reads this record.
  const protocol::JsonValue record_answer = s.responses.shared_answer;
  // n counts from 1 because the 杂货商礼券商品_ flags are numbered from 1, matching kGoods[n - 1].
  for (size_t n = 1; n <= kGoods.size(); ++n) {
    if (!session::SettingFlag(s.settings, "杂货商礼券商品_", static_cast<int>(n))) continue;
    const Good& good = kGoods[n - 1];
    s.responses.shared_answer = record_answer;
    BuyVoucherItems(s, good.item_id, good.price, good.daily_limit);
    if (!events::CanGoOn(s)) return;
    if (!good.open_after) continue;
    OpenAndUseBagStacks(s, good.item_id);
    if (!events::CanGoOn(s)) return;
  }
}

}  // namespace chores
