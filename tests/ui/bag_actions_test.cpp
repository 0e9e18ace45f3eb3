// The bag page's buttons: the target search of the moves, and every action
// against the fake game server.

#include "ui/bag_actions.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include "handlers/item_requests.h"
#include "panel_game_fixture.h"
#include "ui/player_panel.h"

namespace ui {
namespace {

using handlers::testing::SetTable;
using session::ItemEntry;

// Builds one single-count entry of the given item at each listed position, with the last two
// fields zero; At({6, 7}) gives item 1 on 6 and on 7.
std::vector<ItemEntry> At(std::initializer_list<int32_t> positions, int32_t item_id = 1) {
  std::vector<ItemEntry> items;
  for (int32_t pos : positions) items.push_back({item_id, pos, 1, 0, 0});
  return items;
}

// Fills every position from from to to, both included, then adds the positions in after; Span(6,
// 41, {300}) covers all 36 places from 6 to 41 plus one entry far outside the bag.
std::vector<ItemEntry> Span(int32_t from, int32_t to, std::initializer_list<int32_t> after) {
  std::vector<ItemEntry> items;
  for (int32_t pos = from; pos <= to; ++pos) items.push_back({1, pos, 1, 0, 0});
  for (int32_t pos : after) items.push_back({1, pos, 1, 0, 0});
  return items;
}

// Each case moves five of item 9 with a stack limit of 99. A stack of the same item is used only
// while its count plus five stays below 99: 90 + 5 = 95 takes it, but 94 + 5 = 99 does not.
// Otherwise the lowest free place in the range is chosen, and a full range gives position 0 with a
// refusal text. Entries on 300 lie outside both ranges and never block a place.
TEST(FindMoveTarget, StacksFirstThenTheFirstFreePlaceWithinWhatIsUnlocked) {
  struct Case {
    const char* name;
    std::vector<ItemEntry> items;
    MoveRange range;
    int32_t expected;
    const char* refusal;
  };
  // The bag range for 41 unlocked places starts at 6, so the gap case At({8, 9, 300}) yields 6.
  // With 6 to 41 all taken, nothing is left.
  const MoveRange bag = BagMoveRange(41);
  const Case cases[] = {
      {"a stack of 90 takes 5 more below 99",
       {{7, 6, 3, 0, 0}, {9, 8, 90, 0, 0}, {1, 300, 1, 0, 0}},
       bag,
       8,
       ""},
      {"a stack of 94 plus 5 reaches 99",
       {{7, 6, 3, 0, 0}, {9, 8, 94, 0, 0}, {1, 300, 1, 0, 0}},
       bag,
       7,
       ""},
      {"the gap after 6 and 7", At({6, 7, 9, 300}), bag, 8, ""},
      {"a gap before the first entry", At({8, 9, 300}), bag, 6, ""},
      {"the place after the last when nothing follows", At({6, 7}), bag, 8, ""},
      {"the bag's unlocked places all taken", Span(6, 41, {300}), bag, 0, "没有足够的空间了"},
      {"all warehouse places to 133 taken, the unlocked storage goes further", Span(62, 133, {300}),
       WarehouseMoveRange(205), 0, "未获取到可存放的位置"},
      {"after the last taken place, within the unlocked ones", Span(62, 69, {}),
       WarehouseMoveRange(72), 70, ""},
      {"warehouse full to its unlocked end", Span(62, 71, {300}), WarehouseMoveRange(71), 0,
       "没有足够的空间了"},
  };
  for (const Case& c : cases) {
    // The refusal is compared as well as the position, so every case that finds a place expects an
    // empty refusal.
    const MoveTarget t = FindMoveTarget(c.items, c.range, 9, 5, 99);
    EXPECT_EQ(t.pos, c.expected) << c.name;
    EXPECT_EQ(t.refusal, c.refusal) << c.name;
  }
}

// Bag: chest 202 (free) on 6, chest 203 (10 ingots) on 7, herb 303 (sellable) on
// 8, junk 404 (not sellable) on 9; warehouse: herb 303 on 62.
constexpr const char* kAllItems =
    "{'items':[{'item_id':202,'pos':6,'num':1,'strengthen_level':0,'is_private':0},"
    "{'item_id':203,'pos':7,'num':2,'strengthen_level':0,'is_private':0},"
    "{'item_id':303,'pos':8,'num':4,'strengthen_level':0,'is_private':0},"
    "{'item_id':404,'pos':9,'num':1,'strengthen_level':0,'is_private':0},"
    "{'item_id':303,'pos':62,'num':1,'strengthen_level':0,'is_private':0}],"
    "'unlock_bag_pos':41,'unlock_storage_pos':%s}";

// Loads the item tables, answers the first full item request with kAllItems (its storage limit
// filled in from storage) and fills both lists from the session; the tests here call Ready()
// before touching the panel.
struct BagGame : PanelGame {
  explicit BagGame(const char* storage = "70") {
    SetTable("ItemList",
             "{'202':[202,20,0,0,'铜箱',0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0],"
             "'203':[203,20,0,0,'金箱',0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,10],"
             "'303':[303,5,0,0,'灵药',0,0,0,0,0,0,0,0,0,0,0,0,1],"
             "'404':[404,6,0,0,'废铁']}");
    SetTable("ItemTypeList", "{'20':[20,'箱子',1],'5':[5,'丹药',1],'6':[6,'杂物',1]}");
    std::string items = kAllItems;
    // Only the first %s is replaced, by the storage limit given to the constructor: 70 by default,
    // or 62 in the full-warehouse test so that only the herb's place is open.
    items.replace(items.find("%s"), 2, storage);
    // The answer is queued before the request on the next line, and the reload after a move gets
    // this same answer again.
    g.server.Reply("Item.Get_all_items", "Item.Get_all_items", items);
    handlers::RequestItemGetAllItems(Session());
    RefreshBagLists(window, Session());
  }
  QTreeWidget* Bag() const { return Find<QTreeWidget>("背包_列表框"); }
  QTreeWidget* Warehouse() const { return Find<QTreeWidget>("仓库_列表框"); }
  // Matches rows by their first column, the position as text, after clearing earlier selections so
  // only the row at that position stays selected; an unknown position leaves nothing selected.
  void Select(QTreeWidget* list, const char* pos) {
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == QString::fromUtf8(pos))
        list->topLevelItem(i)->setSelected(true);
    }
  }
  // Lists the positions of the session's items, bag and warehouse together, in session order, so
  // the tests see entries removed from the data and not only from the list.
  std::vector<int32_t> Positions() const {
    std::vector<int32_t> positions;
    for (const ItemEntry& e : g.session->items) positions.push_back(e.pos);
    return positions;
  }
};

TEST(BagActions, SellingRemovesTheRowAndTheItem) {
  BagGame b;
  ASSERT_TRUE(b.Ready());
  // Four rows, because the warehouse herb on 62 is not in the bag list.
  ASSERT_EQ(b.Bag()->topLevelItemCount(), 4);
  // Without this queued answer the sale fails, as the unanswered case in the next test shows.
  b.g.server.Reply("Item.Sell_item", "Item.Sell_item", "{}");
  b.Select(b.Bag(), "8");
  b.Click("物品出售按钮");
  const auto sales = b.Requests("Item.Sell_item");
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(sales[0].fields, "pos"), 8);
  EXPECT_TRUE(b.qt_ui.boxes.empty());
  EXPECT_EQ(b.Bag()->topLevelItemCount(), 3);
  // The herb on 8 is gone from the session, while the warehouse herb on 62, the same item, stays.
  EXPECT_EQ(b.Positions(), (std::vector<int32_t>{6, 7, 9, 62}));
}

TEST(BagActions, RefusalsAndFailuresSendNothingOrKeepTheItem) {
  struct Case {
    const char* name;
    const char* select;  // a bag position, or none
    const char* button;
    const char* box;
    const char* request;
  };
  const Case cases[] = {
      {"sell without a selection", nullptr, "物品出售按钮", "提示|请选择背包里要出售的物品", ""},
      {"sell what cannot be sold", "9", "物品出售按钮", "提示|选择的物品不能出售", ""},
      {"an unanswered sale", "8", "物品出售按钮", "提示|出售失败", "Item.Sell_item"},
      {"drop without a selection", nullptr, "物品丢弃按钮", "提示|请选择背包里要丢弃的物品", ""},
      {"an unanswered drop", "9", "物品丢弃按钮", "提示|丢弃失败", "Item.Drop_item"},
      {"open without a selection", nullptr, "物品开包按钮", "提示|请选择背包里要开启的宝箱", ""},
      {"open what is no chest", "8", "物品开包按钮", "提示|选择的物品不能开启", ""},
      {"right move without a selection", nullptr, "物品右移按钮", "提示|请在背包选择移动的物品",
       ""},
      {"left move without a selection", nullptr, "物品左移按钮", "提示|请在仓库选择移动的物品", ""},
      {"an unanswered move", "8", "物品右移按钮", "提示|移动失败", "Item.Move_item"},
  };
  for (const Case& c : cases) {
    BagGame b;
    ASSERT_TRUE(b.Ready()) << c.name;
    // Requests sent during setup are counted here, so only those caused by the click are compared.
    const size_t requests = b.g.server.requests().size();
    if (c.select) b.Select(b.Bag(), c.select);
    b.Click(c.button);
    // Boxes are recorded as title and text joined by |, and each case expects exactly one.
    EXPECT_EQ(b.qt_ui.boxes, (std::vector<std::string>{c.box})) << c.name;
    std::vector<std::string> sent;
    for (size_t i = requests; i < b.g.server.requests().size(); ++i)
      sent.push_back(b.g.server.requests()[i].Key());
    // An empty request name means the refusal came before anything was sent; an unanswered request
    // is sent and then reported as failed.
    EXPECT_EQ(sent, std::string(c.request).empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.request})
        << c.name;
    // Whether refused or failed, the row and all five session entries stay.
    EXPECT_EQ(b.Bag()->topLevelItemCount(), 4) << c.name;
    EXPECT_EQ(b.Positions().size(), 5u) << c.name;
  }
}

TEST(BagActions, DroppingRemovesTheRow) {
  BagGame b;
  ASSERT_TRUE(b.Ready());
  b.g.server.Reply("Item.Drop_item", "Item.Drop_item", "{}");
  b.Select(b.Bag(), "9");
  b.Click("物品丢弃按钮");
  ASSERT_EQ(b.Requests("Item.Drop_item").size(), 1u);
  // Dropping accepts the junk on 9 that selling refuses.
  EXPECT_EQ(b.Positions(), (std::vector<int32_t>{6, 7, 8, 62}));
  EXPECT_EQ(b.Bag()->topLevelItemCount(), 3);
}

TEST(BagActions, ChestsAskForTheirIngotsFirst) {
  struct Case {
    const char* name;
    const char* select;
    int32_t ingot;
    bool yes;
    int asked;
    const char* box;
    int use_ingot;  // -1: nothing sent
  };
  const Case cases[] = {
      {"a free chest asks nothing", "6", 0, false, 0, nullptr, 0},
      {"a costly chest, answered No", "7", 100, false, 1, nullptr, -1},
      {"a costly chest, too few ingots", "7", 5, true, 1, "提示|元宝不足", -1},
      {"a costly chest, paid", "7", 10, true, 1, nullptr, 10},
  };
  for (const Case& c : cases) {
    BagGame b;
    ASSERT_TRUE(b.Ready()) << c.name;
    // One answer is queued in every case, so only the question and the ingot check decide whether
    // a request goes out.
    b.g.server.Reply("Prop.Open_box", "Prop.Open_box", "{'awards':[]}");
    b.Session().player.ingot = c.ingot;
    b.Select(b.Bag(), c.select);
    std::vector<std::string> questions;
    // The handler is called directly with a question callback in place of a real dialog; the
    // callback records each question text and returns the Yes/No answer.
    OnOpenChestClicked(b.window, [&](QWidget*, const std::string& text) {
      questions.push_back(text);
      return c.yes;
    });
    EXPECT_EQ(static_cast<int>(questions.size()), c.asked) << c.name;
    // The question names the 10 ingots of chest 203; the free chest on 6 opens with no question,
    // even though its case would answer No.
    if (c.asked) {
      EXPECT_EQ(questions[0], "选择的物品需要10个元宝开启，是否继续") << c.name;
    }
    EXPECT_EQ(b.qt_ui.boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{})
        << c.name;
    const auto opens = b.Requests("Prop.Open_box");
    // Ingots equal to the price open the chest: holding 10 against 10 asked sends use_ingot 10,
    // while holding 5 is refused after Yes.
    ASSERT_EQ(opens.size(), c.use_ingot < 0 ? 0u : 1u) << c.name;
    if (c.use_ingot >= 0) {
      EXPECT_EQ(protocol::JsonMemberInt(opens[0].fields, "pos"), std::stoi(c.select)) << c.name;
      EXPECT_EQ(protocol::JsonMemberInt(opens[0].fields, "ghost_pos"), 0) << c.name;
      // num is the whole stack on that place: 1 chest on 6, 2 on 7.
      EXPECT_EQ(protocol::JsonMemberInt(opens[0].fields, "num"), c.select[0] == '6' ? 1 : 2);
      EXPECT_EQ(protocol::JsonMemberInt(opens[0].fields, "use_ingot"), c.use_ingot) << c.name;
      // After an opening, the chest's row leaves the bag list.
      EXPECT_EQ(b.Bag()->topLevelItemCount(), 3) << c.name;
    }
  }
}

TEST(BagActions, MovingToTheWarehouseReloadsTheItems) {
  BagGame b;
  ASSERT_TRUE(b.Ready());
  b.g.server.Reply("Item.Move_item", "Item.Move_item", "{}");
  b.Select(b.Bag(), "9");
  b.Click("物品右移按钮");
  const auto moves = b.Requests("Item.Move_item");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(moves[0].fields, "start_pos"), 9);
  // Junk 404 cannot join the herb on 62, so the first free warehouse place after it, 63, is taken.
  EXPECT_EQ(protocol::JsonMemberInt(moves[0].fields, "dest_pos"), 63);
  // A move is followed by a fresh full item request instead of a local update.
  EXPECT_EQ(b.Requests("Item.Get_all_items").size(), 2u);
  EXPECT_TRUE(b.qt_ui.boxes.empty());
  // The stack limit of 1 lets the herb on 62 take nothing more: a move left of it
  // goes to the first free bag place.
  b.Select(b.Warehouse(), "62");
  b.Click("物品左移按钮");
  ASSERT_EQ(b.Requests("Item.Move_item").size(), 2u);
  // The reload gave back the same items, so bag places 6 to 9 are taken again and 10 is the first
  // free one.
  EXPECT_EQ(protocol::JsonMemberInt(b.Requests("Item.Move_item")[1].fields, "dest_pos"), 10);
}

TEST(BagActions, AFullWarehouseRefusesTheMove) {
  BagGame b("62");
  ASSERT_TRUE(b.Ready());
  b.Select(b.Bag(), "9");
  b.Click("物品右移按钮");
  // With the storage limit at 62 the herb fills the whole warehouse, so the refusal comes before
  // any request.
  EXPECT_EQ(b.qt_ui.boxes, (std::vector<std::string>{"提示|没有足够的空间了"}));
  EXPECT_TRUE(b.Requests("Item.Move_item").empty());
}

TEST(BagActions, OutOfGameOnlyTheHelpLabelAnswers) {
  BagGame b;
  ASSERT_TRUE(b.Ready());
  // State 0 counts as out of game here.
  b.Session().state = 0;
  b.Select(b.Bag(), "8");
  for (const char* button : {"物品刷新按钮", "物品左移按钮", "物品右移按钮", "物品开包按钮",
                             "物品出售按钮", "物品丢弃按钮"}) {
    b.Click(button);
  }
  EXPECT_TRUE(b.qt_ui.boxes.empty());
  // The single request is the item load from the fixture; none of the six buttons sent anything or
  // showed a box.
  EXPECT_EQ(b.g.server.requests().size(), 1u);
  // The help label still answers a mouse click, showing its matching explanation.
  QTest::mouseClick(b.Find<QLabel>("物品帮助标签"), Qt::LeftButton);
  ASSERT_EQ(b.qt_ui.boxes.size(), 1u);
  EXPECT_TRUE(
      b.qt_ui.boxes[0].starts_with("匹配说明|优先出售，不能出售的丢弃，部分匹配模式，即：\r\n"));
}

}  // namespace
}  // namespace ui
