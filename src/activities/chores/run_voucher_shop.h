#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// The voucher merchant (礼券商人): each ticked good of the thirteen bought up to its
// daily limit while vouchers and bag room last, and 阅历之书, 友情之书 and 铜钱袋
// opened and used from the bag after. Gate: auto-play, its setting, the feature.
// Ends quietly when the session can no longer go on.
void RunVoucherShop(session::GameSession& session);

// Buys one good: as many pieces as the day's record in the shared answer slot leaves
// of the daily limit, each into the bag position FindBagSlotForItem gives, while the
// vouchers reach the price. Stops at a purchase that gets no answer.
void BuyVoucherItems(session::GameSession& session, int32_t item_id, int32_t price,
                     int32_t daily_limit);

// Opens and uses every bag stack of an item, whole, from the last entry of the item
// list to the first.
void OpenAndUseBagStacks(session::GameSession& session, int32_t item_id);

}  // namespace chores
