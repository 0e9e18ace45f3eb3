/*
 * The voucher requests, passed to SendRequestAndWait and reduced to 1 or 0.
 */
#include "activities/chores/voucher_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

int RequestItemGetVoucherRecord(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Item", "Get_voucher_record", "{}",
                                      protocol::WaitOptions().Timeout(8)) != 0;
}

int RequestItemBuyByVoucher(session::GameSession& s, int32_t item_id, int32_t dest_pos) {
  // item_id and dest_pos go out as members of the parameter object; this one keeps the default
  // wait.
  return protocol::SendRequestAndWait(
             s, "Item", "Buy_by_voucher",
             handlers::RequestParams({{"item_id", item_id}, {"dest_pos", dest_pos}})) != 0;
}

}  // namespace chores
