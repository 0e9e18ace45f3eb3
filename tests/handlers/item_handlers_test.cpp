/*
 * Tests the item and prop response handlers through table-driven cases, then tests
 * SortItemsByPosition on its own. Each SwitchCase gives a name, the action, the answer in
 * single-quoted JSON, a change to the expected records and the expected log lines. RunCases passes
 * every case to the handler after Prepare has set up the session. Cases with no change list
 * actions whose answer should leave the prepared records as they are.
 */
#include "handlers/item_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/prop_handlers.h"

namespace handlers {
namespace {

using session::ItemEntry;
using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

// Every value here differs from a default, so a case can tell a field the handler writes from one
// it leaves alone. The shared answer stands for one written by another routine, and most actions
// must leave it untouched.
void Prepare(session::GameSession& s) {
  s.items = {ItemEntry{500, 20, 3}};
  s.player.bag_size = 30;
  s.player.warehouse_size = 70;
  s.responses.shared_answer = Answer("{'kept':'by another routine'}");
}

TEST(ItemHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"bought with vouchers, even out of date",
       "Buy_by_voucher",
       "{'out_of_date':1}",
       [](Records& r) { r.answered = 1; },
       {}},
      {"dropped", "Drop_item", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"all items, sorted stably",
       "Get_all_items",
       "{'items':[{'item_id':1,'pos':62,'num':1,'strengthen_level':0,'is_private':0},"
       "{'item_id':2,'pos':7,'num':5,'strengthen_level':3,'is_private':1},"
       "{'item_id':3,'pos':6,'num':2,'strengthen_level':0,'is_private':0},"
       "{'item_id':4,'pos':7,'num':9,'strengthen_level':0,'is_private':0}],"
       "'unlock_bag_pos':40,'unlock_storage_pos':80}",
       [](Records& r) {
         // The answer lists positions 62, 7, 6, 7, and the expected order is 6, 7 (id 2), 7 (id
         // 4), 62. The two entries at position 7 keep the answer's order, and the prepared item
         // 500 is replaced, not kept.
         r.items = {ItemEntry{3, 6, 2, 0, 0}, ItemEntry{2, 7, 5, 3, 1}, ItemEntry{4, 7, 9, 0, 0},
                    ItemEntry{1, 62, 1, 0, 0}};
         // unlock_bag_pos becomes bag_size and unlock_storage_pos becomes warehouse_size.
         r.player.bag_size = 40;
         r.player.warehouse_size = 80;
       },
       {}},
      {"no items",
       "Get_all_items",
       "{'items':[],'unlock_bag_pos':41,'unlock_storage_pos':81}",
       [](Records& r) {
         r.items.clear();
         r.player.bag_size = 41;
         r.player.warehouse_size = 81;
       },
       {}},
      {"item members missing",
       "Get_all_items",
       "{'items':[{}]}",
       [](Records& r) {
         // An item with no members becomes a default ItemEntry. The missing unlock members set
         // both sizes to 0 instead of keeping 30 and 70.
         r.items = {ItemEntry{}};
         r.player.bag_size = 0;
         r.player.warehouse_size = 0;
       },
       {}},
      {"first weapon", "Get_first_weapon", "{}", nullptr, {}},
      {"voucher record",
       "Get_voucher_record",
       "{'voucher_num':300,'record':[]}",
       [](Records& r) {
         r.player.voucher = 300;
         // The whole answer replaces the shared answer and is printed back as double-quoted JSON.
         r.shared_answer = "{\"voucher_num\":300,\"record\":[]}";
       },
       {}},
      {"moved", "Move_item", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"sold", "Sell_item", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"bag box unlocked", "Unlock_bag_box", "{'unlock_pos':41}", nullptr, {}},
      {"pills are no action of the switch", "Get_all_pills", "{'pills':[]}", nullptr, {}},
  };
  h.RunCases(HandleItemResponse, cases, Prepare);
}

// Equal positions keep their input order in both directions. For the descending input 6, 7 (id 2),
// 62, 7 (id 4), the result is 62, then id 2, then id 4, then 6. Reversing an ascending sort would
// put id 4 first.
TEST(ItemHandlers, SortByPositionIsStableBothWays) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> in;  // {pos, item_id}
    int descending;
    std::vector<std::pair<int, int>> out;
  };
  const Case cases[] = {
      {"ascending", {{62, 1}, {7, 2}, {6, 3}, {7, 4}}, 0, {{6, 3}, {7, 2}, {7, 4}, {62, 1}}},
      {"descending", {{6, 1}, {7, 2}, {62, 3}, {7, 4}}, 1, {{62, 3}, {7, 2}, {7, 4}, {6, 1}}},
      {"equal positions keep their order", {{9, 1}, {9, 2}, {9, 3}}, 0, {{9, 1}, {9, 2}, {9, 3}}},
      {"empty", {}, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<ItemEntry> items;
    // ItemEntry takes item_id before pos, so each {pos, id} pair is swapped here.
    for (auto [pos, id] : c.in) items.push_back(ItemEntry{id, pos});
    SortItemsByPosition(items, c.descending);
    std::vector<std::pair<int, int>> got;
    for (const ItemEntry& e : items) got.emplace_back(e.pos, e.item_id);
    EXPECT_EQ(got, c.out) << c.name;
  }
}

TEST(PropHandlers, OpenBoxIsTheOnlyKnownAction) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"box opened",
       "Open_box",
       "{'awards':[{'item_id':1,'num':2}]}",
       [](Records& r) { r.answered = 1; },
       {}},
      {"unknown", "Open_Box", "{}", nullptr, {}},
  };
  // No preparation is needed here, so every case starts from a default session.
  h.RunCases(HandlePropResponse, cases, [](session::GameSession&) {});
}

}  // namespace
}  // namespace handlers
