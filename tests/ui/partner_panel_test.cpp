// The partner list and the partner pickers, and the two refresh buttons against
// the fake game server.

#include "ui/partner_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include "panel_game_fixture.h"
#include "ui/panel_controls.h"

namespace ui {
namespace {

using handlers::testing::SetTable;

// Each entry's shown text with its item data read as an integer, which is the role id in these
// pickers.
std::vector<std::pair<std::string, qlonglong>> Items(const QComboBox* box) {
  std::vector<std::pair<std::string, qlonglong>> items;
  for (int i = 0; i < box->count(); ++i) {
    items.emplace_back(box->itemText(i).toStdString(), box->itemData(i).toLongLong());
  }
  return items;
}

std::vector<std::string> Texts(const QListWidget* list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  return texts;
}

// Three roles: 1 is the player's own, shown with the nickname 侠客 rather than its table name 主角; 77
// has no RoleList row, so its name shows as "0".
void ThreeRoles(session::GameSession& s) {
  s.player.role_id = 1;
  s.player.nickname = "侠客";
  s.roles = {{1, 45, 1, 300, 900, 5000, 400, 300, 200, 100, 8000},
             {5, 45, 1, 10, 20, 1000, 100, 90, 80, 70, 2000},
             {77, 3, 0, 0, 0, 1, 2, 3, 4, 5, 6}};
  SetTable("RoleList", "{'1':[1,'主角'],'5':[5,'阿五']}");
}

TEST(PartnerPanel, FillsTheListAndEveryPickerFromTheRoles) {
  WindowProgram p;
  session::GameSession& s = p.Session();
  ThreeRoles(s);
  platform::Ui().RefreshPanel(platform::Panel::FormationPickers);
  platform::Ui().RefreshPanel(platform::Panel::PartnerLists);

  // Formation pickers start with "--" carrying -1, then "name-Lv.level" for each role in session
  // order, none chosen.
  const std::vector<std::pair<std::string, qlonglong>> picker = {
      {"--", -1}, {"侠客-Lv.45", 1}, {"阿五-Lv.45", 5}, {"0-Lv.3", 77}};
  for (const char* name : kFormationPickers) {
    auto* box = p.Find<QComboBox>(name);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(Items(box), picker) << name;
    EXPECT_EQ(box->currentIndex(), 0) << name;
  }
  // The training list leaves out the player's own role 1, while the basic-skill list includes it.
  EXPECT_EQ(Texts(p.Find<QListWidget>("设置_训练队友框")),
            (std::vector<std::string>{"阿五Lv.45", "0Lv.3"}));
  EXPECT_EQ(Texts(p.Find<QListWidget>("设置_基础功队友框")),
            (std::vector<std::string>{"侠客Lv.45", "阿五Lv.45", "0Lv.3"}));
  EXPECT_EQ(p.Find<QListWidget>("设置_训练队友框")->item(0)->checkState(), Qt::Unchecked);
  for (const char* name : {"设置_灵符培养伙伴框", "培养_伙伴框"}) {
    auto* box = p.Find<QComboBox>(name);
    EXPECT_EQ(Items(box), (std::vector<std::pair<std::string, qlonglong>>{
                              {"侠客Lv.45", 1}, {"阿五Lv.45", 5}, {"0Lv.3", 77}}))
        << name;
    // These two pickers have no empty choice and nothing is chosen after filling.
    EXPECT_EQ(box->currentIndex(), -1) << name;
  }
  auto* list = p.Find<QTreeWidget>("伙伴_列表框");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  QStringList first;
  // Nine columns; the last, "300/900", joins the fourth and fifth fields of the role entry.
  for (int c = 0; c < 9; ++c) first << list->topLevelItem(0)->text(c);
  // name, level, fight, attack, cultivation, health, defend, speed, experience
  EXPECT_EQ(first.join(QLatin1Char('|')).toStdString(),
            "侠客|45|8000|400|200|5000|300|100|300/900");
  EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("0"));
  EXPECT_EQ(RowValue(list->topLevelItem(1)), 5);
}

TEST(PartnerPanel, NoRolesLeaveOnlyTheEmptyChoice) {
  WindowProgram p;
  session::GameSession& s = p.Session();
  ThreeRoles(s);
  FillFormationPickers(p.window, s);
  RefreshPartnerLists(p.window, s);
  // A session whose role list holds a single default entry is treated as having no roles: the
  // pickers keep only "--" and every list is emptied.
  s.roles = {session::RoleEntry{}};
  FillFormationPickers(p.window, s);
  RefreshPartnerLists(p.window, s);
  for (const char* name : kFormationPickers) {
    EXPECT_EQ(Items(p.Find<QComboBox>(name)),
              (std::vector<std::pair<std::string, qlonglong>>{{"--", -1}}))
        << name;
  }
  EXPECT_EQ(p.Find<QTreeWidget>("伙伴_列表框")->topLevelItemCount(), 0);
  EXPECT_EQ(p.Find<QListWidget>("设置_基础功队友框")->count(), 0);
  EXPECT_EQ(p.Find<QComboBox>("培养_伙伴框")->count(), 0);
}

constexpr const char* kRoleInfo =
    "{'role_id':5,'level':46,'exp':1,'health':1111,'attack':2,'defend':3,'cultivation':4,"
    "'speed':5,'fight_num':2222}";

TEST(PartnerPanel, RefreshButtonsAskForTheRolesAndRedraw) {
  PanelGame game;
  ASSERT_TRUE(game.Ready());
  session::GameSession& s = game.Session();
  ThreeRoles(s);
  RefreshPartnerLists(game.window, s);
  game.g.server.Reply("Role.Get_role_info", "Role.Get_role_info", kRoleInfo);

  // With no row selected, the button shows a reminder box and sends nothing.
  game.Click("人物刷新选中按钮");
  EXPECT_EQ(game.qt_ui.boxes, (std::vector<std::string>{"提醒|请选择要刷新的伙伴！"}));
  EXPECT_TRUE(game.Requests("Role.Get_role_info").empty());

  auto* list = game.Find<QTreeWidget>("伙伴_列表框");
  // Row 1 is role 5; the answer's level 46 and fight_num 2222 are written back into that row.
  list->topLevelItem(1)->setSelected(true);
  game.Click("人物刷新选中按钮");
  auto sent = game.Requests("Role.Get_role_info");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(sent[0].fields, "role_id"), 5);
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("46"));
  EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("2222"));

  // This button asks for every role, in order 1, 5, 77, bringing the total to four.
  game.Click("人物刷新按钮");
  sent = game.Requests("Role.Get_role_info");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(protocol::JsonMemberInt(sent[1].fields, "role_id"), 1);
  EXPECT_EQ(protocol::JsonMemberInt(sent[2].fields, "role_id"), 5);
  EXPECT_EQ(protocol::JsonMemberInt(sent[3].fields, "role_id"), 77);

  // In states 0, 1 and 4 neither button sends a request nor shows a box, so both counts stay
  // unchanged.
  for (int state : {0, 1, 4}) {
    s.state = state;
    game.Click("人物刷新按钮");
    game.Click("人物刷新选中按钮");
  }
  EXPECT_EQ(game.Requests("Role.Get_role_info").size(), 4u);
  EXPECT_EQ(game.qt_ui.boxes.size(), 1u);
}

}  // namespace
}  // namespace ui
