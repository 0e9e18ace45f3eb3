// The black-market panel against the fake game server.

#include "ui/black_market_panel.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "panel_game_fixture.h"

namespace ui {
namespace {

using handlers::testing::SetTable;

// Offer 1: 5 of item 101 for 1000 coins; offer 2: 2 of item 102 for 50 ingots;
// offer 3 sold; offer 4 has no table row.
constexpr const char* kOffers =
    "{'next_refresh_seconds':600,'items':[{'pos':1,'black_market_id':10,'sold':0},"
    "{'pos':2,'black_market_id':11,'sold':0},{'pos':3,'black_market_id':12,'sold':1},"
    "{'pos':4,'black_market_id':99,'sold':0}]}";

// Sets the feature table so the black market needs level 20, gives the player exactly 20 and
// queues the offer list; the list stays empty until the refresh button is clicked.
struct MarketGame : PanelGame {
  MarketGame() {
    SetTable("FuncList", "{'黑市':[0,'黑市',0,20]}");
    SetTable("ItemList", "{'101':[101,7,0,0,'玄铁'],'102':[102,7,0,0,'灵石']}");
    // Column 6 picks the currency (0 for coins, 1 for ingots) and column 7 is the price, as the
    // rows in the next test show; offer 12 has item -1.
    SetTable("BlackMarketList",
             "{'10':[10,101,5,0,0,0,0,1000,0,0],'11':[11,102,2,0,0,0,1,50,0,0],"
             "'12':[12,-1,9,0,0,0,0,70,0,0]}");
    Session().player.func_key = 20;
    g.server.Reply("Black_market.Info", "Black_market.Info", kOffers);
  }
  QTreeWidget* List() const { return Find<QTreeWidget>("黑市_列表框"); }
  // Joins the first six cells with |: position, name, count, currency, price or sold mark, and the
  // sold flag.
  std::string RowText(int row) const {
    QStringList cells;
    for (int c = 0; c < 6; ++c) cells << List()->topLevelItem(row)->text(c);
    return cells.join(QLatin1Char('|')).toStdString();
  }
  void Select(int row) {
    List()->clearSelection();
    List()->topLevelItem(row)->setSelected(true);
  }
};

TEST(BlackMarketPanel, ListsTheOffersOfTheAnswer) {
  MarketGame m;
  ASSERT_TRUE(m.Ready());
  m.Click("黑市刷新按钮");
  ASSERT_EQ(m.List()->topLevelItemCount(), 4);
  EXPECT_EQ(m.RowText(0), "1|玄铁|5|铜币|1000|0");
  EXPECT_EQ(m.RowText(1), "2|灵石|2|元宝|50|0");
  // The sold offer shows its sold mark in the price column, and its item -1 is listed as copper
  // coins.
  EXPECT_EQ(m.RowText(2), "3|铜钱|9|铜币|已售出|1");
  // Offer 4 has no table row, so its name, count and price read 0 and its currency falls back to
  // coins.
  EXPECT_EQ(m.RowText(3), "4|0|0|铜币|0|0");
  // The countdown is taken from next_refresh_seconds in the answer.
  EXPECT_EQ(m.Session().timers.black_market_countdown, 600);
}

TEST(BlackMarketPanel, BelowTheFeatureLevelTheListKeepsItsRows) {
  MarketGame m;
  ASSERT_TRUE(m.Ready());
  m.Click("黑市刷新按钮");
  // 19 is one below the level of 20 that the table asks for.
  m.Session().player.func_key = 19;
  m.Click("黑市刷新按钮");
  EXPECT_EQ(m.qt_ui.boxes, (std::vector<std::string>{"提示|还未开通此功能！"}));
  EXPECT_EQ(m.Requests("Black_market.Info").size(), 1u);
  // The refusal leaves the rows from the first refresh in place.
  EXPECT_EQ(m.List()->topLevelItemCount(), 4);
}

// Each offer is paid from its own currency; holdings equal to the price buy.
TEST(BlackMarketPanel, ChecksCopperAgainstCoinsAndIngotsAgainstIngots) {
  struct Case {
    const char* name;
    int row;
    int64_t coins;
    int32_t ingot;
    const char* box;
    bool sent;
  };
  const Case cases[] = {
      {"copper offer, too few coins though ingots abound", 0, 999, 5000, "提示|铜钱不足", false},
      {"copper offer, coins equal to the price", 0, 1000, 0, "提示|购买成功", true},
      {"ingot offer, too few ingots though coins abound", 1, 1000000, 49, "提示|元宝不足", false},
      {"ingot offer, ingots equal to the price", 1, 0, 50, "提示|购买成功", true},
      {"sold offer", 2, 1000000, 5000, "提示|物品已买过", false},
      {"nothing selected", -1, 1000000, 5000, "提示|请选择需要购买的物品", false},
  };
  for (const Case& c : cases) {
    MarketGame m;
    ASSERT_TRUE(m.Ready()) << c.name;
    m.g.server.Reply("Black_market.Buy", "Black_market.Buy", "{'succ':1}");
    m.Click("黑市刷新按钮");
    m.Session().player.coins = c.coins;
    m.Session().player.ingot = c.ingot;
    if (c.row >= 0) m.Select(c.row);
    m.Click("黑市购买按钮");
    EXPECT_EQ(m.qt_ui.boxes, (std::vector<std::string>{c.box})) << c.name;
    const auto buys = m.Requests("Black_market.Buy");
    ASSERT_EQ(buys.size(), c.sent ? 1u : 0u) << c.name;
    if (c.sent) {
      // The request's pos is the offer's position, one more than its row.
      EXPECT_EQ(protocol::JsonMemberInt(buys[0].fields, "pos"), c.row + 1) << c.name;
      EXPECT_EQ(m.List()->topLevelItem(c.row)->text(4), QStringLiteral("已售出")) << c.name;
      // The same offer cannot be bought twice.
      m.Click("黑市购买按钮");
      EXPECT_EQ(m.qt_ui.boxes.back(), "提示|物品已买过") << c.name;
      EXPECT_EQ(m.Requests("Black_market.Buy").size(), 1u) << c.name;
    }
  }
}

TEST(BlackMarketPanel, AnUnansweredPurchaseFailsAndKeepsTheRow) {
  MarketGame m;
  ASSERT_TRUE(m.Ready());
  m.Click("黑市刷新按钮");
  m.Session().player.coins = 5000;
  m.Select(0);
  m.Click("黑市购买按钮");
  // No Buy answer is queued, so the request goes out and then fails; the price column still shows
  // 1000, not the sold mark.
  EXPECT_EQ(m.qt_ui.boxes, (std::vector<std::string>{"提示|购买失败"}));
  EXPECT_EQ(m.Requests("Black_market.Buy").size(), 1u);
  EXPECT_EQ(m.List()->topLevelItem(0)->text(4), QStringLiteral("1000"));
}

TEST(BlackMarketPanel, OutOfGameTheButtonsDoNothing) {
  MarketGame m;
  ASSERT_TRUE(m.Ready());
  // State 4 counts as out of game, so neither button shows a box or sends a request.
  m.Session().state = 4;
  m.Click("黑市刷新按钮");
  m.Click("黑市购买按钮");
  EXPECT_TRUE(m.qt_ui.boxes.empty());
  EXPECT_TRUE(m.Requests("Black_market.Info").empty());
}

}  // namespace
}  // namespace ui
