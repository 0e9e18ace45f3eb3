// The player panel, the countdown labels and the bag lists drawn into the real
// main window from a session built by each test.

#include "ui/player_panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTreeWidget>

#include "handlers/handler_test_util.h"
#include "ui/panel_bars.h"
#include "ui/panel_controls.h"
#include "window_fixture.h"

namespace ui {
namespace {

using handlers::testing::SetTable;

// All cells of the row; an empty vector when the row does not exist.
std::vector<std::string> Row(const QTreeWidget* list, int row) {
  std::vector<std::string> cells;
  const QTreeWidgetItem* item = list->topLevelItem(row);
  for (int c = 0; item && c < item->columnCount(); ++c)
    cells.push_back(item->text(c).toStdString());
  return cells;
}

// Groups of 亿 (10^8) and 万 (10^4) with zero groups left out: 100000005 has no 万 group and gives
// "1亿5"; zero and negative amounts give an empty text.
TEST(FormatLargeNumber, WritesYiAndWanWithoutZerosBetween) {
  const std::pair<int64_t, const char*> cases[] = {
      {123456789, "1亿2345万6789"},
      {100000005, "1亿5"},
      {200000000, "2亿"},
      {10000, "1万"},
      {9999, "9999"},
      {0, ""},
      {-5, ""},
      {1234567890, "12亿3456万7890"},
      {99999999, "9999万9999"},
      {100010000, "1亿1万"},
  };
  for (const auto& [amount, text] : cases) EXPECT_EQ(FormatLargeNumber(amount), text) << amount;
}

// A board of 200 × 18 pixels, drawn and grabbed: the fill ends where the ratio
// says, in the colour of the ratio's band.
TEST(DrawProgressBar, FillsTheRatiosWidthInItsBandsColour) {
  struct Case {
    int64_t value, maximum;
    int fill;
    BarPicture picture;
  };
  // The fill is 200 × value / maximum, truncated: 29/36 gives 161.1, so 161. Below 80% the bar is
  // blue, from 80% green (29/36 is about 80.6%), from 90% magenta; a value above the maximum fills
  // all 200, a zero maximum gives dark grey with no fill, and a negative maximum gives blue with
  // no fill.
  const Case cases[] = {
      {0, 100, 0, BarPicture::Blue},        {79, 100, 158, BarPicture::Blue},
      {80, 100, 160, BarPicture::Green},    {29, 36, 161, BarPicture::Green},
      {90, 100, 180, BarPicture::Magenta},  {100, 100, 200, BarPicture::Magenta},
      {250, 200, 200, BarPicture::Magenta}, {5, 0, 0, BarPicture::DarkGrey},
      {0, -5, 0, BarPicture::Blue},         {3, -61, 0, BarPicture::Blue},
  };
  for (const Case& c : cases) {
    QLabel board;
    board.setFixedSize(200, 18);
    DrawProgressBar(board, c.value, c.maximum);
    EXPECT_EQ(ChooseBarPicture(c.value, c.maximum), c.picture) << c.value << "/" << c.maximum;
    EXPECT_EQ(BarFillWidth(c.value, c.maximum, 200), c.fill) << c.value << "/" << c.maximum;

    const QImage shot = board.grab().toImage();
    // The middle row of the 18-pixel-high board.
    const int middle = 9;
    const QColor colour = BarMiddleColor(c.picture);
    if (c.fill > 0) {
      EXPECT_EQ(shot.pixelColor(0, middle), colour) << c.value;
      EXPECT_EQ(shot.pixelColor(c.fill - 1, middle), colour) << c.value;
    }
    // The first unfilled pixel and the last pixel must differ from the fill colour.
    if (c.fill < 200) {
      EXPECT_NE(shot.pixelColor(c.fill, middle), colour) << c.value;
      EXPECT_NE(shot.pixelColor(199, middle), colour) << c.value;
    }
  }
}

// The bar is drawn at 100 pixels and then grabbed at 300, so it must redraw: 1/4 of 300 fills
// pixels 0 to 74.
TEST(DrawProgressBar, DrawsAgainAtTheBoardsNewWidth) {
  QLabel board;
  board.setFixedSize(100, 18);
  DrawProgressBar(board, 1, 4);
  board.setFixedSize(300, 18);
  const QImage shot = board.grab().toImage();
  const QColor blue = BarMiddleColor(BarPicture::Blue);
  EXPECT_EQ(shot.pixelColor(74, 9), blue);
  EXPECT_NE(shot.pixelColor(75, 9), blue);
}

// The nickname and item 303's name carry HTML tags so the tests can check they are shown as text.
struct PanelSession : WindowProgram {
  PanelSession() {
    SetTable("FameLevelList", "{'3':[3,'名人',1500]}");
    SetTable(
        "ItemList",
        "{'101':[101,7,0,0,'玄铁剑'],'202':[202,20,0,0,'宝箱'],'303':[303,5,0,0,'<b>药</b>']}");
    SetTable("ItemTypeList", "{'7':[7,'武器'],'20':[20,'箱子'],'5':[5,'丹药']}");
    session::GameSession& s = Session();
    s.player.nickname = "<i>侠客</i>";
    s.player.level = 45;
    s.player.vip_level = 3;
    s.player.ingot = 88;
    s.player.voucher = 12;
    s.player.coins = 1234567890;
    s.player.fame_level = 3;
    s.player.fame_exp = 700;
    s.player.skill_point = 5;
    s.player.friend_point = 6;
    s.player.soul = 7;
    s.player.fight_power = 9999;
    s.player.physical = 150;
    s.player.extra_physical = 100;
    s.player.exp = 30;
    s.player.max_exp = 40;
    s.player.ghost_value = 12;
    s.group.group_id = 9;
    s.group.group_name = "青龙帮";
    s.group.group_level = 4;
    s.counters.unread_mails = 2;
    s.counters.mail_total = 15;
  }
  QLabel* Label(const char* name) const { return Find<QLabel>(name); }
  // Reads the value and maximum that drawing the bar stored as properties on the board.
  std::pair<qlonglong, qlonglong> BarOf(const char* name) const {
    const QLabel* board = Label(name);
    return {board->property("barValue").toLongLong(), board->property("barMaximum").toLongLong()};
  }
};

TEST(PlayerPanel, WritesTheTwelveLinesAndTheBars) {
  PanelSession p;
  platform::Ui().RefreshPanel(platform::Panel::Player);

  // The text keeps "\r\n\r\n" between lines; the label at 594 shows it as plain text with every
  // '\r' removed.
  EXPECT_EQ(PlayerPanelText(p.Session()),
            "<i>侠客</i>\r\n\r\n青龙帮[Lv.4]\r\n\r\n45\r\n\r\n3\r\n\r\n88\r\n\r\n12\r\n\r\n"
            "12亿3456万7890\r\n\r\n700/1500(Lv.3)\r\n\r\n5\r\n\r\n6\r\n\r\n7\r\n\r\n9999\r\n\r\n");
  QLabel* panel = p.Label("属性标签");
  EXPECT_EQ(panel->textFormat(), Qt::PlainText);
  EXPECT_TRUE(panel->text().startsWith(QStringLiteral("<i>侠客</i>\n\n青龙帮[Lv.4]\n\n")));
  EXPECT_FALSE(panel->text().contains(QLatin1Char('\r')));
  EXPECT_EQ(p.Label("信息标签")->text(), QStringLiteral("2/15\n\n"));
  // Physical 150 plus extra_physical 100 gives the bar value 250.
  EXPECT_EQ(p.BarOf("体力画板"), std::make_pair(250LL, 200LL));
  EXPECT_EQ(p.BarOf("经验画板"), std::make_pair(30LL, 40LL));
  EXPECT_EQ(p.BarOf("魂侍画板"), std::make_pair(12LL, 24LL));
  EXPECT_FALSE(p.Label("体力画板")->pixmap().isNull());
}

TEST(PlayerPanel, GuildlessPlayerEmptyCoinsAndMissingFameRow) {
  PanelSession p;
  session::GameSession& s = p.Session();
  s.group.group_id = 0;
  s.player.coins = 0;
  s.player.fame_level = 8;
  s.player.max_exp = 0;
  RefreshPlayerPanel(p.window, s);
  const std::string text = PlayerPanelText(s);
  EXPECT_NE(text.find("<i>侠客</i>\r\n\r\n无帮派\r\n\r\n"), std::string::npos);
  // With a zero coin count the money line is empty, and with fame level 8 missing from
  // FameLevelList the maximum shows as 0.
  EXPECT_NE(text.find("\r\n\r\n12\r\n\r\n\r\n\r\n700/0(Lv.8)\r\n\r\n"), std::string::npos) << text;
  EXPECT_EQ(p.BarOf("经验画板"), std::make_pair(30LL, 0LL));
}

TEST(CountdownLabels, ShowClockTextsAndTheQueues) {
  PanelSession p;
  session::GameSession& s = p.Session();
  s.timers.practice_countdown = -1;
  s.timers.physical_countdown = 100000;
  s.timers.sweep_countdown = 61;
  s.timers.black_market_countdown = 3600;
  s.events.holy_land.window = 90;
  s.events.multi_mission.window = -1;
  s.timers.strengthen_cooldowns = {0, 75};
  platform::Ui().RefreshPanel(platform::Panel::CountdownLabels);

  // Seconds are shown as hh:mm:ss with hours past 24, so 100000 gives "27:46:40"; -1 and unset
  // timers give "00:00:00".
  const std::pair<const char*, const char*> expected[] = {
      {"练功时间", "00:00:00"},     {"体力时间", "27:46:40"},     {"扫荡时间", "00:01:01"},
      {"黑市刷新时间", "01:00:00"}, {"下次守护时间", "00:01:30"}, {"下次多人时间", "00:00:00"},
      {"比武时间", "00:00:00"},
  };
  for (const auto& [name, text] : expected) {
    EXPECT_EQ(p.Label(name)->text().toStdString(), text) << name;
  }
  auto* list = p.Find<QTreeWidget>("强化时间_列表框");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // Cooldown rows are numbered from 1, and 75 seconds shows as "00:01:15".
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"1", "00:00:00"}));
  EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"2", "00:01:15"}));

  s.timers.strengthen_cooldowns.clear();
  // An empty cooldown list returns 0 and clears the list.
  EXPECT_EQ(RefreshStrengthenList(p.window, s), 0);
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST(BagLists, SortRowsByPlaceAndCountTheUnlockedPositions) {
  PanelSession p;
  session::GameSession& s = p.Session();
  s.items = {{101, 3, 1, 0, 0},  {202, 6, 2, 0, 0},   {999, 7, 1, 0, 0},  {303, 61, 9, 0, 0},
             {101, 62, 1, 5, 0}, {202, 205, 3, 0, 0}, {303, 206, 1, 0, 0}};
  s.player.bag_size = 41;
  s.player.warehouse_size = 63;
  platform::Ui().RefreshPanel(platform::Panel::BagLists);

  auto* bag = p.Find<QTreeWidget>("背包_列表框");
  auto* warehouse = p.Find<QTreeWidget>("仓库_列表框");
  // The bag shows positions 6, 7 and 61 in order, but not position 3; item 999 has no ItemList
  // row, so its name and type show as "0".
  ASSERT_EQ(bag->topLevelItemCount(), 3);
  EXPECT_EQ(Row(bag, 0), (std::vector<std::string>{"6", "宝箱", "箱子", "2"}));
  EXPECT_EQ(Row(bag, 1), (std::vector<std::string>{"7", "0", "0", "1"}));
  EXPECT_EQ(Row(bag, 2), (std::vector<std::string>{"61", "<b>药</b>", "丹药", "9"}));
  EXPECT_EQ(RowValue(bag->topLevelItem(0)), 202);
  ASSERT_EQ(warehouse->topLevelItemCount(), 2);
  EXPECT_EQ(Row(warehouse, 1), (std::vector<std::string>{"205", "宝箱", "箱子", "3"}));
  // Each value is the list's row count and each maximum the size minus an offset: 41 − 5 = 36 for
  // the bag, 63 − 61 = 2 for the warehouse.
  EXPECT_EQ(p.BarOf("背包画板"), std::make_pair(3LL, 36LL));
  EXPECT_EQ(p.BarOf("仓库画板"), std::make_pair(2LL, 2LL));
}

TEST(BagLists, BeforeTheFirstItemAnswerTheBarsShowNegativeMaximaEmpty) {
  PanelSession p;
  session::GameSession& s = p.Session();
  // A single default item counts as no items; with both sizes left unset, the maxima come out as
  // −5 and −61, the same offsets as above.
  s.items = {session::ItemEntry{}};
  RefreshBagLists(p.window, s);
  EXPECT_EQ(p.Find<QTreeWidget>("背包_列表框")->topLevelItemCount(), 0);
  EXPECT_EQ(p.BarOf("背包画板"), std::make_pair(0LL, -5LL));
  EXPECT_EQ(p.BarOf("仓库画板"), std::make_pair(0LL, -61LL));
}

}  // namespace
}  // namespace ui
