/*
 * Checks RunVoucherShop, the chore that buys checked goods with vouchers and then opens the
 * matching bag stacks. Arm provides the item tables and a 60-place bag, Record answers the voucher
 * record with the balance and today's purchases, and Play answers each purchase and open. A pass
 * reads the record, buys each checked good up to its daily limit and the vouchers on hand, each
 * time picking a destination place in the bag. It then opens every bag stack of the good whole,
 * walking the item list from last to first. Tests pin the gates, prices and limits, destination
 * choice, the opening order, unanswered purchases and a closed link.
 */
#include "activities/chores/run_voucher_shop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using session::ItemEntry;
using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The merchant unlocked and switched on, the three opened goods stacking to 10, and a
// bag of 60 places with the blank entry a session starts with.
void Arm(ChoresFixture& a) {
  a.SetFeature("礼券商人", 30);
  a.Setting("自动杂货商礼券购买", true);
  a.Table("ItemList",
          "{'590':[590,3,0,0,'阅历之书'],'626':[626,3,0,0,'友情之书'],'625':[625,3,0,0,'铜钱袋'],"
          "'297':[297,3,0,0,'调味品']}");
  // Item type 3 stacks to 10, which is what decides whether a purchase can join an existing stack.
  a.Table("ItemTypeList", "{'3':[3,0,10]}");
  a.S().player.bag_size = 60;
  // Item lists in these tests keep that blank first entry; expected lists after a pass still start
  // with it.
  a.S().items = {ItemEntry{}};
}

// bought lists today's purchases as item_id and num objects; the chore subtracts them from each
// good's daily limit.
void Record(ChoresFixture& a, int64_t vouchers, const std::string& bought = "") {
  a.Answer("Item.Get_voucher_record",
           "{'voucher_num':" + std::to_string(vouchers) + ",'record':[" + bought + "]}");
}

// Every purchase is accepted and every open returns no awards; neither reply changes the local
// item list.
void Play(ChoresFixture& a) {
  a.Answer("Item.Buy_by_voucher", "{'out_of_date':0}");
  a.Answer("Prop.Open_box", "{'awards':[]}");
}

TEST(RunVoucherShop, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动杂货商礼券购买", false); }},
      {"locked", [](ChoresFixture& a) { a.SetFeature("礼券商人", 51); }},
      {"no FuncList row", [](ChoresFixture& a) { a.DropFeature("礼券商人"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Check-list entry 1 is on, so with 100 vouchers only the closed gate can keep the pass
    // silent.
    a.Flag("杂货商礼券商品_", 1, true);
    Record(a, 100);
    Play(a);
    c.close(a);
    RunVoucherShop(a.S());
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[杂货商]"}).empty());
  }
}

TEST(RunVoucherShop, SevenOfTenBoughtTodayBuysThreeMoreThenOpensTheBagStacksWhole) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Flag("杂货商礼券商品_", 1, true);
  a.Flag("杂货商礼券商品_", 3, false);
  // The 590 at place 10 is in the bag, while the one at 70 is in the warehouse. The 297 is not a
  // good being handled.
  a.S().items = {ItemEntry{}, {297, 6, 1, 0, 0}, {590, 10, 2, 0, 0}, {590, 70, 4, 0, 0}};
  // Entry 1 (590) allows 10 a day and 7 are bought, so 3 remain. At 5 vouchers each, 100 becomes
  // 85.
  Record(a, 100, "{'item_id':297,'num':1},{'item_id':590,'num':7}");
  Play(a);

  RunVoucherShop(a.S());

  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Item.Get_voucher_record",
                                                    "Item.Buy_by_voucher", "Item.Buy_by_voucher",
                                                    "Item.Buy_by_voucher", "Prop.Open_box"}));
  EXPECT_EQ(a.Values("Item.Buy_by_voucher", "item_id"), (std::vector<int64_t>{590, 590, 590}));
  // The stack at 10 holds 2 of 10, so each piece joins it rather than taking a free place.
  EXPECT_EQ(a.Values("Item.Buy_by_voucher", "dest_pos"), (std::vector<int64_t>{10, 10, 10}));
  const protocol::JsonValue open = a.Last("Prop.Open_box");
  EXPECT_EQ(protocol::JsonMemberInt(open, "pos"), 10);
  // Purchases do not update the local list here, so the open takes the stack as listed: 2 pieces.
  EXPECT_EQ(protocol::JsonMemberInt(open, "num"), 2);
  EXPECT_EQ(protocol::JsonMemberInt(open, "ghost_pos"), 0);
  EXPECT_EQ(protocol::JsonMemberInt(open, "use_ingot"), 0);
  EXPECT_EQ(a.Lines({"[杂货商]"}),
            (std::vector<std::string>{"[杂货商]购买:阅历之书", "[杂货商]购买:阅历之书",
                                      "[杂货商]购买:阅历之书", "[杂货商]打开使用:阅历之书"}));
  EXPECT_EQ(a.S().player.voucher, 85);
  // The used stack is gone; the warehouse one stays.
  EXPECT_EQ(a.S().items,
            (std::vector<ItemEntry>{ItemEntry{}, {297, 6, 1, 0, 0}, {590, 70, 4, 0, 0}}));
}

TEST(RunVoucherShop, WhatIsBoughtOfAGood) {
  struct Case {
    const char* name;
    int good;  // the entry of the check list
    int64_t vouchers;
    std::string bought;
    std::function<void(ChoresFixture&)> change;
    std::vector<int64_t> dest;  // of each purchase
    int32_t vouchers_after;
  };
  // 55 unrelated entries at places 6 to 60; with bag_size 40 set below, the bag has no free place.
  std::vector<ItemEntry> crowded = {ItemEntry{}};
  for (int32_t pos = 6; pos < 61; ++pos) crowded.push_back({999, pos, 1, 0, 0});
  // Prices and limits are read off these cases. Entry 4 (625) costs 40 and allows 1 a day. Entry 1
  // at 5 each turns 12 vouchers into two pieces with 2 left. Entry 3 (297) costs 1 and allows 10.
  // The first free place of an empty bag is 6.
  const Case cases[] = {
      {"vouchers equal to the price", 4, 40, "", nullptr, {6}, 0},
      {"one voucher fewer", 4, 39, "", nullptr, {}, 39},
      {"bought up to its limit today", 4, 400, "{'item_id':625,'num':1}", nullptr, {}, 400},
      {"vouchers for two of three", 1, 12, "", nullptr, {6, 6}, 2},
      {"a full bag skips it",
       3,
       100,
       "",
       [crowded](ChoresFixture& a) {
         a.S().items = crowded;
         // A good with no place to go is skipped without charge: vouchers stay at 100.
         a.S().player.bag_size = 40;
       },
       {},
       100},
      {"a stack that fills up takes the next place",
       3,
       100,
       "{'item_id':297,'num':7}",
       [](ChoresFixture& a) {
         // 9 of 10 at place 6, with 7 bought today, so 3 more go. The first goes to 6 and fills
         // it, and the pushed list makes 7 the place for the other two; 100 becomes 97.
         a.S().items = {ItemEntry{}, {297, 6, 9, 0, 0}};
         // The bag's answer after each piece: the stack full, then a new one at 7.
         auto pieces = std::make_shared<int>(0);
         a.f.game.On("Item.Buy_by_voucher", [pieces](FakeGameServer& g, const ReceivedRequest&) {
           g.Push("Item.Get_all_items",
                  ++*pieces == 1 ? "{'items':[{'item_id':297,'pos':6,'num':10,"
                                   "'strengthen_level':0,'is_private':0}],'unlock_bag_pos':60,"
                                   "'unlock_storage_pos':80}"
                                 : "{'items':[{'item_id':297,'pos':6,'num':10,"
                                   "'strengthen_level':0,'is_private':0},{'item_id':297,'pos':7,"
                                   "'num':1,'strengthen_level':0,'is_private':0}],"
                                   "'unlock_bag_pos':60,'unlock_storage_pos':80}");
         });
       },
       {6, 7, 7},
       97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Flag("杂货商礼券商品_", c.good, true);
    if (c.change) c.change(a);
    Record(a, c.vouchers, c.bought);
    Play(a);
    RunVoucherShop(a.S());
    EXPECT_EQ(a.Values("Item.Buy_by_voucher", "dest_pos"), c.dest);
    EXPECT_EQ(a.S().player.voucher, c.vouchers_after);
  }
}

TEST(RunVoucherShop, OnlyBagStacksAreOpenedEachWhole) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Flag("杂货商礼券商品_", 2, true);
  a.S().items = {
      ItemEntry{}, {626, 10, 3, 0, 0}, {297, 11, 1, 0, 0}, {626, 61, 10, 0, 0}, {626, 70, 5, 0, 0}};
  Record(a, 0);
  Play(a);
  RunVoucherShop(a.S());
  // From the last entry to the first; nothing bought without vouchers.
  EXPECT_EQ(a.Values("Prop.Open_box", "pos"), (std::vector<int64_t>{61, 10}));
  EXPECT_EQ(a.Values("Prop.Open_box", "num"), (std::vector<int64_t>{10, 3}));
  EXPECT_EQ(a.Count("Item.Buy_by_voucher"), 0u);
  // Both opened stacks are removed from the list; the unchecked 297 and the stack at 70 stay.
  EXPECT_EQ(a.S().items,
            (std::vector<ItemEntry>{ItemEntry{}, {297, 11, 1, 0, 0}, {626, 70, 5, 0, 0}}));
}

TEST(RunVoucherShop, TheWalkFindsEachStackAgainAfterTheBagAnswerReplacedTheList) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Flag("杂货商礼券商品_", 1, true);
  a.S().items = {ItemEntry{}, {590, 10, 2, 0, 0}, {590, 12, 5, 0, 0}};
  Record(a, 0);
  // While the stack at 12 is opened, the bag's answer comes: the stack at 10 is gone.
  a.f.game.On("Prop.Open_box", [](FakeGameServer& g, const ReceivedRequest& r) {
    g.Push("Item.Get_all_items",
           "{'items':[{'item_id':590,'pos':12,'num':5,'strengthen_level':0,'is_private':0}],"
           "'unlock_bag_pos':60,'unlock_storage_pos':80}");
    // The push comes before the open's reply, so the walk resumes on the replaced list, where the
    // stack at 10 no longer exists.
    g.SendToClient(r.client, g.Frame("Prop.Open_box", "{'awards':[]}"));
  });
  RunVoucherShop(a.S());
  EXPECT_EQ(a.Values("Prop.Open_box", "pos"), std::vector<int64_t>{12});
  // The opened stack at 12 is removed from the pushed list, leaving it empty, including the blank
  // entry.
  EXPECT_TRUE(a.S().items.empty());
}

TEST(RunVoucherShop, AnUnansweredPurchaseEndsThatGoodOnly) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Flag("杂货商礼券商品_", 4, true);
  a.Flag("杂货商礼券商品_", 5, true);
  a.Table("ItemList", "{'625':[625,3,0,0,'铜钱袋'],'624':[624,3,0,0,'包子']}");
  a.S().items = {ItemEntry{}, {625, 20, 1, 0, 0}};
  Record(a, 1000);
  a.Answer("Prop.Open_box", "{'awards':[]}");
  // Only purchases of 624 get a reply; the one for 625 is left unanswered.
  a.f.game.On("Item.Buy_by_voucher", [](FakeGameServer& g, const ReceivedRequest& r) {
    if (protocol::JsonMemberInt(r.fields, "item_id") == 624) {
      g.SendToClient(r.client, g.Frame("Item.Buy_by_voucher", "{'out_of_date':0}"));
    }
  });
  RunVoucherShop(a.S());
  // After the unanswered 625 purchase, its bag stack at 20 is still opened. The next good, 624, is
  // then bought five times, and nothing of it is in the bag to open.
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{
                              "Item.Get_voucher_record", "Item.Buy_by_voucher", "Prop.Open_box",
                              "Item.Buy_by_voucher", "Item.Buy_by_voucher", "Item.Buy_by_voucher",
                              "Item.Buy_by_voucher", "Item.Buy_by_voucher"}));
  EXPECT_EQ(a.Values("Item.Buy_by_voucher", "item_id"),
            (std::vector<int64_t>{625, 624, 624, 624, 624, 624}));
  // Only the five answered 624 purchases at 10 each are charged; the unanswered 625 costs nothing.
  EXPECT_EQ(a.S().player.voucher, 1000 - 5 * 10);
}

TEST(RunVoucherShop, TheLinkClosedAtAPurchaseEndsItQuietly) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Flag("杂货商礼券商品_", 1, true);
  a.Flag("杂货商礼券商品_", 2, true);
  a.S().items = {ItemEntry{}, {590, 10, 2, 0, 0}};
  Record(a, 100);
  a.f.game.On("Item.Buy_by_voucher",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  const int64_t before = a.Now();
  RunVoucherShop(a.S());
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Item.Get_voucher_record", "Item.Buy_by_voucher"}));
  // The purchase line is logged before the reply, yet the vouchers stay at 100 because no reply
  // arrived.
  EXPECT_EQ(a.Lines({"[杂货商]"}), std::vector<std::string>{"[杂货商]购买:阅历之书"});
  EXPECT_EQ(a.S().player.voucher, 100);
  // The pass ends well within 5 s, so a closed link does not wait out further timeouts or pauses.
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace chores
