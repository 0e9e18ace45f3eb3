/*
 * Handles the Item module's answers. HandleItemResponse picks a handler by comparing the action
 * name against each known name in turn. The buy, drop, move and sell handlers only raise the
 * session's answered flag. Get_all_items rebuilds the whole item list and the bag and warehouse
 * sizes, then puts the items in ascending position order. The voucher record updates the voucher
 * count and hands the whole answer to the first shared slot. SortItemsByPosition is a stable
 * insertion sort that the list handler relies on.
 */
#include "handlers/item_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleItemResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  // Each branch returns the call to a void handler. An action that matches no name falls off the
  // end and leaves the session untouched.
  if (action == "Buy_by_voucher") return OnItemBuyByVoucher(session, answer);
  if (action == "Drop_item") return OnItemDropItem(session, answer);
  if (action == "Get_all_items") return OnItemGetAllItems(session, answer);
  if (action == "Get_first_weapon") return OnItemGetFirstWeapon(session, answer);
  if (action == "Get_voucher_record") return OnItemGetVoucherRecord(session, answer);
  if (action == "Move_item") return OnItemMoveItem(session, answer);
  if (action == "Sell_item") return OnItemSellItem(session, answer);
  if (action == "Unlock_bag_box") return OnItemUnlockBagBox(session, answer);
}

// The answer's content is never read here; only the answered flag changes.
void OnItemBuyByVoucher(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnItemDropItem(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnItemGetAllItems(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue list = protocol::JsonGetMember(answer, "items");
  const int n = protocol::JsonArrayLength(list);
  // The entries are built in a local vector and moved in at the end, so session.items is replaced
  // as a whole rather than merged.
  std::vector<session::ItemEntry> items(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue element = protocol::JsonArrayElement(list, i);
    session::ItemEntry& item = items[static_cast<size_t>(i)];
    item.item_id = ReadInt(element, "item_id");
    item.pos = ReadInt(element, "pos");
    item.num = ReadInt(element, "num");
    item.strengthen_level = ReadInt(element, "strengthen_level");
    item.is_private = ReadInt(element, "is_private");
  }
  session.items = std::move(items);
  // The unlocked sizes come from the answer's top-level members, not from the items array.
  session.player.bag_size = ReadInt(answer, "unlock_bag_pos");
  session.player.warehouse_size = ReadInt(answer, "unlock_storage_pos");
  // Passing 0 selects ascending order by pos.
  SortItemsByPosition(session.items, 0);
}

// The Get_first_weapon and Unlock_bag_box answers are accepted and dropped, and unlike the other
// empty handlers they leave the answered flag alone.
void OnItemGetFirstWeapon(session::GameSession&, const protocol::JsonValue&) {}

void OnItemGetVoucherRecord(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.voucher = ReadInt(answer, "voucher_num");
  // The voucher count is stored before the whole answer is kept under the key
  // "Item.Get_voucher_record".
  KeepSharedAnswer(session, SharedSlot::kFirst, "Item.Get_voucher_record", answer);
}

void OnItemMoveItem(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnItemSellItem(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnItemUnlockBagBox(session::GameSession&, const protocol::JsonValue&) {}

// The sort is stable because an entry only moves in front of one it strictly belongs before. For
// example, positions [3, 1, 3'] in ascending order: 1 moves to the front, giving [1, 3, 3']. Then
// 3' finds no earlier entry it belongs before, so it stays behind the first 3.
void SortItemsByPosition(std::vector<session::ItemEntry>& items, int descending) {
  auto before = [descending](const session::ItemEntry& a, const session::ItemEntry& b) {
    return descending ? a.pos > b.pos : a.pos < b.pos;
  };
  // Insertion: each entry moves in front of the first earlier entry it belongs before.
  for (size_t i = 1; i < items.size(); ++i) {
    // The entry is copied out because the shifting loop below overwrites items[i].
    const session::ItemEntry entry = items[i];
    size_t at = 0;
    while (at < i && !before(entry, items[at])) ++at;
    // When the scan reaches i, the entry already sits after everything it does not belong before,
    // so nothing moves.
    if (at == i) continue;
    for (size_t j = i; j > at; --j) items[j] = items[j - 1];
    items[at] = entry;
  }
}

}  // namespace handlers
