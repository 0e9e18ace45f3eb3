#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace handlers {

// The senders of the bag, warehouse and black-market actions; each waits for its
// answer and gives 1 when the request was sent, 0 when refused or the send failed.

// Item.Get_all_items, waiting up to 8 s.
int RequestItemGetAllItems(session::GameSession& session);
int RequestItemMoveItem(session::GameSession& session, int32_t start_pos, int32_t dest_pos);
int RequestItemSellItem(session::GameSession& session, int32_t pos);
int RequestDropItem(session::GameSession& session, int32_t pos);
int RequestOpenBox(session::GameSession& session, int32_t pos, int32_t ghost_pos, int32_t num,
                   int32_t use_ingot);
int RequestBlackMarketInfo(session::GameSession& session);
int RequestBlackMarketBuy(session::GameSession& session, int32_t pos);

}  // namespace handlers
