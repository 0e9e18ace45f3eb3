/*
 * Tests the bag chore: the two name-list matches, the warehouse place search, and RunBagActions.
 * RunBagActions opens listed boxes one at a time, moves listed items to the warehouse, fetches the
 * full item list, sells listed items and then redraws the bag lists panel. Arm loads the item
 * tables, switches all three steps on with their lists, and gives canned answers for open, move
 * and sell. Each test sets the session's items, may script the fake server, and runs once. It then
 * checks the requests in order, their fields, the [物品] log lines and the items left.
 */
#include "activities/chores/run_bag_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "activities/chores/warehouse_slot.h"

namespace chores {
namespace {

using session::ItemEntry;
using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// An ItemList row: type, name, sale value, ingots to open.
std::string Item(int id, int type, const std::string& name, int value, int ingots) {
  // Column 0 holds the id, 1 the type, 4 the name quoted as a JSON string, 17 the sale value and
  // 21 the ingots needed to open.
  return "'" + std::to_string(id) + "':" +
         session::Row(22, {{0, std::to_string(id)},
                           {1, std::to_string(type)},
                           {4, "'" + name + "'"},
                           {17, std::to_string(value)},
                           {21, std::to_string(ingots)}});
}

void Tables(ChoresFixture& a) {
  // Items 60 to 62 are type 20 and the rest type 3. Of these items, 金宝箱 alone costs ingots to
  // open, and 破布 alone has sale value 0.
  a.Table("ItemList", "{" + Item(60, 20, "大宝箱", 0, 0) + "," + Item(61, 20, "宝箱", 0, 0) + "," +
                          Item(62, 20, "金宝箱", 0, 5) + "," + Item(50, 3, "铁矿", 10, 0) + "," +
                          Item(51, 3, "气血", 5, 0) + "," +
                          Item(52, 3, "五品气血灵药制作书页", 5, 0) + "," +
                          Item(53, 3, "破布", 0, 0) + "}");
  // Column 2 is the stack limit: 20 for type 3 and 99 for type 20. The warehouse cases' "16 of 20"
  // rests on it.
  a.Table("ItemTypeList", "{'3':[3,0,20],'20':[20,0,99]}");
}

// Every step on, with the lists of a careful user.
void Arm(ChoresFixture& a, bool answer_boxes = true) {
  Tables(a);
  a.Setting("自动开启宝箱", true);
  session::SetSettingText(a.S().settings, "宝箱清单", "小宝箱,大宝箱");
  a.Setting("自动入库", true);
  session::SetSettingText(a.S().settings, "入库清单", "五品气血灵药制作书");
  a.Setting("自动出售物品", true);
  session::SetSettingText(a.S().settings, "出售清单", "铁矿,破布");
  a.S().player.bag_size = 60;
  a.S().player.warehouse_size = 88;
  // Without a canned Prop.Open_box answer the first box goes unanswered, which the unanswered-box
  // test needs.
  if (answer_boxes) a.Answer("Prop.Open_box", "{'awards':[]}");
  a.Answer("Item.Move_item", "{}");
  a.Answer("Item.Sell_item", "{}");
}

std::string Items(const std::vector<ItemEntry>& items) {
  std::string text;
  for (const ItemEntry& e : items) {
    text += std::string(text.empty() ? "" : ",") + "{'item_id':" + std::to_string(e.item_id) +
            ",'pos':" + std::to_string(e.pos) + ",'num':" + std::to_string(e.num) +
            ",'strengthen_level':0,'is_private':0}";
  }
  // Wraps the entries as an Item.Get_all_items answer, with bag and warehouse unlocked up to 60
  // and 88, the sizes Arm sets.
  return "{'items':[" + text + "],'unlock_bag_pos':60,'unlock_storage_pos':88}";
}

// A whole match needs a list entry equal to the name, so the space in '小宝箱, 大宝箱' stops it. A part
// match takes a name found inside the list, such as 宝箱 or 气血, but not 五品气血灵药制作书页, which runs past
// its entry.
TEST(BagNames, WholeNamesForBoxesAndSalesAndAnyPieceForMoves) {
  struct Case {
    const char* list;
    const char* name;
    bool whole;
    bool part;
  };
  const Case cases[] = {
      {"小宝箱,大宝箱", "大宝箱", true, true},
      {"小宝箱,大宝箱", "宝箱", false, true},
      {"小宝箱, 大宝箱", "大宝箱", false, true},
      {"五品气血灵药制作书", "气血", false, true},
      {"五品气血灵药制作书", "五品气血灵药制作书页", false, false},
      {"铁矿", "铁矿", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.name);
    EXPECT_EQ(MatchesWholeName(c.list, c.name), c.whole);
    EXPECT_EQ(MatchesPartName(c.list, c.name), c.part);
  }
}

// The item placed is 50, stack limit 20, lying at bag place 20. Warehouse places run from 62 to
// warehouse_size 88, so with 62 to 88 filled the answer is 0.
TEST(FindWarehouseSlotForItem, JoinsAFittingStackElseTakesTheLowestFreePlaceWhileOneIsLeft) {
  struct Case {
    const char* name;
    std::vector<ItemEntry> warehouse;
    int32_t count;
    int32_t dest;
    bool joined;
  };
  std::vector<ItemEntry> up_to_70;
  for (int32_t pos = 62; pos <= 70; ++pos) up_to_70.push_back({53, pos, 1, 0, 0});
  std::vector<ItemEntry> full;
  for (int32_t pos = 62; pos <= 88; ++pos) full.push_back({53, pos, 1, 0, 0});
  std::vector<ItemEntry> full_with_ore = full;
  // Entry 5 is place 67, which now holds 16 ore; 16 + 4 = 20 fits the limit, so 67 is joined
  // although no place is free.
  full_with_ore[5] = {50, 67, 16, 0, 0};
  const Case cases[] = {
      {"62..70 held", up_to_70, 4, 71, false},
      {"a gap at 64", {{53, 62, 1, 0, 0}, {53, 63, 1, 0, 0}, {53, 65, 1, 0, 0}}, 4, 64, false},
      {"16 of 20 takes 4", {{53, 62, 1, 0, 0}, {50, 63, 16, 0, 0}}, 4, 63, true},
      {"16 of 20 refuses 5", {{53, 62, 1, 0, 0}, {50, 63, 16, 0, 0}}, 5, 64, false},
      {"full", full, 1, 0, false},
      {"full but a stack has room", full_with_ore, 4, 67, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Tables(a);
    a.S().player.warehouse_size = 88;
    a.S().items = {{50, 20, c.count, 0, 0}};
    a.S().items.insert(a.S().items.end(), c.warehouse.begin(), c.warehouse.end());
    // Starts as the opposite of the expected flag, so each case shows the call wrote it.
    bool joined = !c.joined;
    EXPECT_EQ(FindWarehouseSlotForItem(a.S(), 50, c.count, joined), c.dest);
    EXPECT_EQ(joined, c.joined);
  }
}

TEST(RunBagActions, OutOfAutoPlayItDoesNothing) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {{60, 10, 1, 0, 0}, {50, 20, 12, 0, 0}};
  a.S().state = 2;
  RunBagActions(a.s);
  EXPECT_TRUE(a.Requests().empty());
  EXPECT_TRUE(a.f.t.ui.refreshes.empty());
}

TEST(RunBagActions, OpensEachBoxAloneMovesThenSellsAndRedrawsTheBag) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Only the 大宝箱 stack at 8 is opened. 宝箱 at 2 is no whole-name match, 金宝箱 at 9 is not listed, and
  // the 大宝箱 at 70 lies in the warehouse. 气血 at 30 moves as a part match, while the 书页 at 11 does
  // not. 铁矿 at 20 is sold, but neither the 铁矿 at 63 nor 破布 at 31, which has sale value 0.
  a.S().items = {{61, 2, 1, 0, 0},  {60, 8, 3, 0, 0},   {62, 9, 1, 0, 0},
                 {52, 11, 1, 0, 0}, {50, 20, 12, 0, 0}, {51, 30, 2, 0, 0},
                 {53, 31, 1, 0, 0}, {50, 63, 1, 0, 0},  {60, 70, 1, 0, 0}};
  // After the move the server's list: the 气血 stack in the warehouse.
  std::vector<ItemEntry> after = {{50, 20, 12, 0, 0},
                                  {53, 31, 1, 0, 0},
                                  {50, 62, 1, 0, 0},
                                  {51, 63, 2, 0, 0},
                                  {60, 70, 1, 0, 0}};
  a.Answer("Item.Get_all_items", Items(after));

  RunBagActions(a.s);

  // Each box is its own request, then the move follows, and the full list is fetched before the
  // sale.
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Prop.Open_box", "Prop.Open_box", "Prop.Open_box",
                                      "Item.Move_item", "Item.Get_all_items", "Item.Sell_item"}));
  EXPECT_EQ(a.Values("Prop.Open_box", "pos"), (std::vector<int64_t>{8, 8, 8}));
  EXPECT_EQ(a.Values("Prop.Open_box", "num"), (std::vector<int64_t>{1, 1, 1}));
  EXPECT_EQ(a.Values("Item.Move_item", "start_pos"), (std::vector<int64_t>{30}));
  // 62 is the lowest free warehouse place, since 63 holds 铁矿, not 气血.
  EXPECT_EQ(a.Values("Item.Move_item", "dest_pos"), (std::vector<int64_t>{62}));
  EXPECT_EQ(a.Values("Item.Sell_item", "pos"), (std::vector<int64_t>{20}));
  EXPECT_EQ(a.Lines({"[物品]"}),
            (std::vector<std::string>{"[物品]开启宝箱：大宝箱", "[物品]开启宝箱：大宝箱",
                                      "[物品]开启宝箱：大宝箱", "[物品]移动：气血",
                                      "[物品]出售：铁矿x12"}));
  // The session ends with the fetched list less the sold 铁矿 at 20 (after[0]). The 书页 at 11, absent
  // from that list, is gone too.
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{after[1], after[2], after[3], after[4]}));
  ASSERT_FALSE(a.f.t.ui.refreshes.empty());
  EXPECT_EQ(a.f.t.ui.refreshes.back(), platform::Panel::BagLists);
}

TEST(RunBagActions, AnUnansweredFirstBoxEndsTheRunBeforeAnyMoveOrSale) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, false);
  // With no answer to the first open the run stops there. The stack still counts 2, and the move
  // and sale are never sent.
  a.S().items = {{60, 8, 2, 0, 0}, {51, 30, 2, 0, 0}, {50, 40, 12, 0, 0}};
  RunBagActions(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Prop.Open_box"}));
  EXPECT_EQ(a.S().items.front(), (ItemEntry{60, 8, 2, 0, 0}));
}

// The server reports each opened box with its own Item_change before it answers: the
// stack still holds boxes until the last one is opened, and only then is its place free.
TEST(RunBagActions, ABoxThatTheServerTakesOffDuringTheWaitComesOffOnce) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动入库", false);
  a.Setting("自动出售物品", false);
  a.S().items = {{60, 8, 3, 0, 0}, {50, 20, 12, 0, 0}};
  std::vector<std::vector<ItemEntry>> seen;
  a.f.game.On("Prop.Open_box", [&a, &seen](FakeGameServer& g, const ReceivedRequest&) {
    seen.push_back(a.S().items);
    g.Push("Notify.Item_change",
           "{'items':[{'pos':8,'item_id':60,'add_num':-1,'strengthen_level':0,'is_private':0}]}");
  });

  RunBagActions(a.s);

  EXPECT_EQ(a.Values("Prop.Open_box", "pos"), (std::vector<int64_t>{8, 8, 8}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].front(), (ItemEntry{60, 8, 1, 0, 0})) << "the last box still in its place";
  // Three pushes of -1 empty the stack of 3, and the run takes nothing more off itself, so only
  // the ore is left.
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{{50, 20, 12, 0, 0}}));
}

TEST(RunBagActions, AListReplacedDuringABoxIsFollowedByPosition) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {{60, 8, 1, 0, 0}, {60, 12, 2, 0, 0}, {50, 20, 12, 0, 0}};
  // While a box at 12 opens, the server's list comes: the box at 8 is gone and the
  // ore lies at 40 now. The first list already counts the opened box, so the one left
  // at 12 is opened too.
  const std::string replaced = Items({{60, 12, 1, 0, 0}, {50, 40, 12, 0, 0}});
  a.f.game.On("Prop.Open_box", [&](FakeGameServer& g, const ReceivedRequest& r) {
    if (protocol::JsonMemberInt(r.fields, "pos") == 12) g.Push("Item.Get_all_items", replaced);
  });
  RunBagActions(a.s);
  // Both opens are at 12. The box at 8 is absent from the replaced list and is not opened.
  EXPECT_EQ(a.Values("Prop.Open_box", "pos"), (std::vector<int64_t>{12, 12}));
  // The sale follows the ore to 40, its place in the replaced list.
  EXPECT_EQ(a.Values("Item.Sell_item", "pos"), (std::vector<int64_t>{40}));
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{}));
}

TEST(RunBagActions, ALostLinkEndsItQuietly) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {{60, 8, 3, 0, 0}, {50, 20, 12, 0, 0}};
  // Closing the link on the first open ends the run, with no further request and no bag panel
  // redraw.
  a.f.game.On("Prop.Open_box", [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  RunBagActions(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Prop.Open_box"}));
  EXPECT_EQ(
      std::count(a.f.t.ui.refreshes.begin(), a.f.t.ui.refreshes.end(), platform::Panel::BagLists),
      0);
}

}  // namespace
}  // namespace chores
