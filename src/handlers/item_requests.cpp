/*
 * Sends the bag, box and black-market requests through one local helper, which turns
 * SendRequestAndWait's result into 1 or 0. Each sender names its module and action and packs its
 * integer arguments as named parameters. Senders without arguments pass "{}".
 */
#include "handlers/item_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace handlers {

namespace {

// A seconds value of zero or less leaves the WaitOptions default timeout in place. Only
// RequestItemGetAllItems passes one, 8.
int Send(session::GameSession& s, const char* module, const char* action, const std::string& params,
         int seconds = 0) {
  protocol::WaitOptions wait;
  if (seconds > 0) wait.Timeout(seconds);
  return protocol::SendRequestAndWait(s, module, action, params, wait) != 0 ? 1 : 0;
}

}  // namespace

int RequestItemGetAllItems(session::GameSession& s) {
  return Send(s, "Item", "Get_all_items", "{}", 8);
}

int RequestItemMoveItem(session::GameSession& s, int32_t start_pos, int32_t dest_pos) {
  return Send(s, "Item", "Move_item",
              RequestParams({{"start_pos", start_pos}, {"dest_pos", dest_pos}}));
}

int RequestItemSellItem(session::GameSession& s, int32_t pos) {
  return Send(s, "Item", "Sell_item", RequestParams({{"pos", pos}}));
}

int RequestDropItem(session::GameSession& s, int32_t pos) {
  return Send(s, "Item", "Drop_item", RequestParams({{"pos", pos}}));
}

// This request goes to the Prop module, not to Item.
int RequestOpenBox(session::GameSession& s, int32_t pos, int32_t ghost_pos, int32_t num,
                   int32_t use_ingot) {
  return Send(
      s, "Prop", "Open_box",
      RequestParams(
          {{"pos", pos}, {"ghost_pos", ghost_pos}, {"num", num}, {"use_ingot", use_ingot}}));
}

int RequestBlackMarketInfo(session::GameSession& s) {
  return Send(s, "Black_market", "Info", "{}");
}

int RequestBlackMarketBuy(session::GameSession& s, int32_t pos) {
  return Send(s, "Black_market", "Buy", RequestParams({{"pos", pos}}));
}

}  // namespace handlers
