#pragma once

#include <string>
#include <vector>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Item module's switch.
void HandleItemResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

void OnItemBuyByVoucher(session::GameSession& session, const protocol::JsonValue& answer);
void OnItemDropItem(session::GameSession& session, const protocol::JsonValue& answer);
void OnItemGetAllItems(session::GameSession& session, const protocol::JsonValue& answer);
void OnItemGetFirstWeapon(session::GameSession& session, const protocol::JsonValue& answer);
void OnItemGetVoucherRecord(session::GameSession& session, const protocol::JsonValue& answer);
void OnItemMoveItem(session::GameSession& session, const protocol::JsonValue& answer);
void OnItemSellItem(session::GameSession& session, const protocol::JsonValue& answer);
void OnItemUnlockBagBox(session::GameSession& session, const protocol::JsonValue& answer);

// A stable sort by position, ascending unless `descending` is non-zero: entries
// with equal positions keep their order.
void SortItemsByPosition(std::vector<session::ItemEntry>& items, int descending);

}  // namespace handlers
