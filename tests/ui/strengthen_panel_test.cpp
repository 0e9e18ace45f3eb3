// The strengthening list, the manual strengthening and the hero-equipment list.

#include "ui/strengthen_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "handlers/growth_requests.h"
#include "panel_game_fixture.h"
#include "session/settings_access.h"
#include "ui/panel_controls.h"

namespace ui {
namespace {

using handlers::testing::SetTable;

// Sets up a level 45 player with a million coins, a server clock of 100000 and two strengthen
// queues, of which the first still cools for 7200. Four items are given along with the item,
// strengthen-cost and role tables that the panel reads. The setting ticks positions 3 and 517, and
// the list is filled before each test starts.
struct StrengthenGame : PanelGame {
  StrengthenGame() {
    session::GameSession& s = Session();
    s.player.nickname = "侠客";
    s.player.level = 45;
    s.player.coins = 1000000;
    s.timers.server_clock = 100000;
    s.timers.strengthen_cooldowns = {7200, 0};
    // Ring (type 5) on 3 at level 9, weapon (type 2) on 0 at level 9, a bag item
    // on 6, a partner's on 517.
    s.items = {{501, 0, 1, 9, 0}, {502, 3, 1, 9, 0}, {503, 6, 1, 0, 0}, {504, 517, 1, 2, 0}};
    SetTable("ItemList",
             "{'501':[501,2,0,0,'铁剑'],'502':[502,5,0,0,'灵戒'],'503':[503,5,0,0,'布袋'],"
             "'504':[504,7,0,0,'皮甲']}");
    // Rows are keyed by the level the item would reach: row 10 serves items now at level 9.
    SetTable("ItemStrengthenList", "{'10':[10,0,0,3000,4000],'3':[3,0,0,300,400]}");
    SetTable("RoleList", "{'1':[1,'阿一']}");
    session::SetSettingIntList(s.settings, "强化装备列表", {3, 517});
    RefreshStrengthenEquipList(window, s);
  }
  QTreeWidget* List() const { return Find<QTreeWidget>("设置_强化列表框"); }
  // Clears the selection, then selects a whole row, because the panel acts on the selection and
  // not on the ticks.
  void Select(int row) {
    List()->clearSelection();
    List()->topLevelItem(row)->setSelected(true);
  }
  // Queues a canned answer for the strengthen request: queue 2, with a cool_time of 100600, which
  // is 600 above the session's server clock. Only the event field varies.
  void AnswerStrengthen(int event) {
    g.server.Reply("Equipment.Strengthen", "Equipment.Strengthen",
                   "{'pos':0,'strengthen_level':0,'queue_id':2,'cool_time':100600,'event':" +
                       std::to_string(event) + "}");
  }
};

TEST(StrengthenPanel, ListsWornEquipmentWithTheTicksOfTheSetting) {
  StrengthenGame t;
  ASSERT_TRUE(t.Ready());
  QTreeWidget* list = t.List();
  // Only the worn items at positions 0, 3 and 517 are listed, and the bag item at 6 is left out.
  // The cells are position, owner, item name and level, and the partner's row takes its owner name
  // from RoleList.
  ASSERT_EQ(list->topLevelItemCount(), 3);
  const char* const rows[] = {"0|侠客|铁剑|9", "3|侠客|灵戒|9", "517|阿一|皮甲|2"};
  for (int i = 0; i < 3; ++i) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << list->topLevelItem(i)->text(c);
    EXPECT_EQ(cells.join(QLatin1Char('|')).toStdString(), rows[i]);
  }
  // The ticks follow the 强化装备列表 setting: 3 and 517 are ticked and 0 is not.
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Checked);

  // Even with state 0 the select-all button ticks row 0.
  t.Session().state = 0;
  t.Click("强化_全选按钮");
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST(StrengthenPanel, RefusesBeforeAnyRequest) {
  struct Case {
    const char* name;
    int row;
    std::vector<int32_t> cooldowns;
    int64_t coins;
    const char* box;
  };
  // The costs come from row 10: 4000 for the type-5 ring and 3000 for the type-2 item. Coins equal
  // to the cost are refused in both cases. Cooldowns of 7170 and 9000 leave no queue free at level
  // 45.
  const Case cases[] = {
      {"nothing selected, only ticked",
       -1,
       {0},
       1000000,
       "提示|请选择需要强化的装备，整行选择，不是打勾。"},
      {"every queue busy", 0, {7170, 9000}, 1000000, "提示|无多余的强化时间。"},
      {"a ring at 9 costs column 4 of row 10", 1, {0}, 4000, "提示|没有足够的铜钱。"},
      {"a type-2 item at 9 costs column 3 of row 10", 0, {0}, 3000, "提示|没有足够的铜钱。"},
  };
  for (const Case& c : cases) {
    StrengthenGame t;
    ASSERT_TRUE(t.Ready()) << c.name;
    t.Session().timers.strengthen_cooldowns = c.cooldowns;
    t.Session().player.coins = c.coins;
    if (c.row >= 0) t.Select(c.row);
    // Row 2 is ticked in every case, yet a tick alone is never taken as a selection.
    t.List()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    t.Click("强化选中按钮");
    EXPECT_EQ(t.qt_ui.boxes, (std::vector<std::string>{c.box})) << c.name;
    // Each refusal sends no request and shows exactly the case's box.
    EXPECT_TRUE(t.Requests("Equipment.Strengthen").empty()) << c.name;
  }
  // The coins refusal redraws the player panel first.
  StrengthenGame t;
  t.Session().player.coins = 4000;
  t.Select(1);
  t.Click("强化选中按钮");
  EXPECT_TRUE(t.Find<QLabel>("属性标签")->text().contains(QStringLiteral("4000")));
}

TEST(StrengthenPanel, AStrengtheningRaisesTheLevelAndTakesTheQueue) {
  for (int event : {0, 3}) {
    StrengthenGame t;
    ASSERT_TRUE(t.Ready());
    t.AnswerStrengthen(event);
    t.Select(1);
    t.Click("强化选中按钮");
    const auto sent = t.Requests("Equipment.Strengthen");
    ASSERT_EQ(sent.size(), 1u) << event;
    EXPECT_EQ(protocol::JsonMemberInt(sent[0].fields, "pos"), 3);
    EXPECT_EQ(protocol::JsonMemberInt(sent[0].fields, "queue_id"), 2);
    // Event 3 raises the ring two levels, to 11, and any other event raises it one, to 10. The
    // record and the list's level cell both follow.
    const int32_t level = event == 3 ? 11 : 10;
    EXPECT_EQ(t.Session().items[1].strengthen_level, level) << event;
    EXPECT_EQ(t.List()->topLevelItem(1)->text(3), QString::number(level)) << event;
    // Queue 2 takes the answer's cool_time minus the server clock, 100600 − 100000 = 600, and may
    // already have ticked down a little by the time it is read.
    const int32_t cooldown = t.Session().timers.strengthen_cooldowns[1];
    EXPECT_GT(cooldown, 590) << event;
    EXPECT_LE(cooldown, 600) << event;
    EXPECT_TRUE(t.qt_ui.boxes.empty()) << event;
  }
}

TEST(StrengthenPanel, AnUnansweredStrengtheningChangesNothing) {
  StrengthenGame t;
  ASSERT_TRUE(t.Ready());
  t.Select(1);
  t.Click("强化选中按钮");
  // With no canned answer the request still goes out once, but the ring keeps level 9.
  EXPECT_EQ(t.Requests("Equipment.Strengthen").size(), 1u);
  EXPECT_EQ(t.Session().items[1].strengthen_level, 9);
  // The tick counts the busy queue down meanwhile; the free one stays free.
  EXPECT_EQ(t.Session().timers.strengthen_cooldowns[1], 0);
  EXPECT_TRUE(t.qt_ui.boxes.empty());
}

TEST(FindFreeStrengthenQueue, TheCapFollowsTheLevel) {
  struct Case {
    int32_t level;
    std::vector<int32_t> cooldowns;
    int queue;
  };
  // Results are 1-based queue numbers, with 0 meaning none is free. At level 10 the boundary sits
  // at 570 (569 is free, 570 is not) and at level 20 at 1770. Also, 1169 is free at 15, 3570 is
  // busy at 30 and 7169 is free at 31. At level 0 or below even a zero cooldown is not free, and
  // an empty queue list gives 0.
  const Case cases[] = {
      {0, {0}, 0},           {-3, {0}, 0},       {10, {569, 0}, 1},
      {10, {570, 0}, 2},     {15, {1169, 0}, 1}, {20, {1770, 1769}, 2},
      {30, {3570, 3570}, 0}, {31, {7169}, 1},    {45, {}, 0},
  };
  for (const Case& c : cases) {
    session::GameSession s;
    s.player.level = c.level;
    s.timers.strengthen_cooldowns = c.cooldowns;
    EXPECT_EQ(handlers::FindFreeStrengthenQueue(s), c.queue) << c.level;
  }
}

// One level per hero slot. The list shows them in the order curiosity, weapon, ring, necklace,
// clothes, shoes, which yields Lv.1 to Lv.6.
constexpr const char* kHeroInfo =
    "{'hero_level_weapon':2,'hero_level_shoes':6,'hero_level_curiosity':1,"
    "'hero_level_necklace':4,'hero_level_ring':3,'hero_level_clothes':5,'total_star':30}";

TEST(HeroEquipList, ShowsTheSixLevelsOnceUnlocked) {
  StrengthenGame t;
  ASSERT_TRUE(t.Ready());
  SetTable("FuncList", "{'英雄关卡':[0,'英雄关卡',0,40]}");
  t.g.server.Reply("Challenge.Hero_info", "Challenge.Hero_info", kHeroInfo);
  auto* list = t.Find<QListWidget>("英雄装备_列表框");
  auto texts = [list] {
    QStringList all;
    for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
    return all.join(QLatin1Char(',')).toStdString();
  };
  const std::string before =
      "英雄奇物Lv.0,英雄武器Lv.0,英雄灵戒Lv.0,英雄项链Lv.0,英雄战袍Lv.0,英雄靴子Lv.0";
  // With func_key 39, below the 40 of the FuncList row, the request still goes out but the list
  // keeps its zeros.
  t.Session().player.func_key = 39;
  t.Click("英雄装备刷新按钮");
  EXPECT_EQ(t.Requests("Challenge.Hero_info").size(), 1u);
  EXPECT_EQ(texts(), before);

  // At 40 the same answer fills in the six levels.
  t.Session().player.func_key = 40;
  t.Click("英雄装备刷新按钮");
  EXPECT_EQ(t.Requests("Challenge.Hero_info").size(), 2u);
  EXPECT_EQ(texts(),
            "英雄奇物Lv.1,英雄武器Lv.2,英雄灵戒Lv.3,英雄项链Lv.4,英雄战袍Lv.5,英雄靴子Lv.6");
  // The refresh of the initial load asks only while no answer is kept.
  platform::Ui().RefreshPanel(platform::Panel::HeroEquipList);
  EXPECT_EQ(t.Requests("Challenge.Hero_info").size(), 2u);
}

}  // namespace
}  // namespace ui
