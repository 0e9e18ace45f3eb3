#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// The voucher merchant's requests on the game link; 1 when sent, 0 when refused.
// The day's purchases and the vouchers, kept in the shared answer slot; waits 8 s.
int RequestItemGetVoucherRecord(session::GameSession& session);
// One piece into a bag position; its answer sets the answered flag.
int RequestItemBuyByVoucher(session::GameSession& session, int32_t item_id, int32_t dest_pos);

}  // namespace chores
