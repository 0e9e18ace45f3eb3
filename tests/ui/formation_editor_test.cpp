// The formation editor: pickers, the user's de-duplication, storing set-ups, and a
// stored set-up applied by the formation manager against the fake game server.

#include "ui/formation_editor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

#include "engine/formation.h"
#include "panel_game_fixture.h"
#include "session/settings_access.h"
#include "ui/panel_controls.h"
#include "ui/partner_panel.h"

namespace ui {
namespace {

using handlers::testing::Answer;
using handlers::testing::SetTable;

// Items after "--": 侠客 (1), 阿五 (5), 阿七 (7), 阿八 (8), 阿九 (9), 十一 (11), 阿三 (3).
void SevenRoles(QWidget& root, session::GameSession& s) {
  // Role 1 is the player, so its item takes the nickname. The other names come from RoleList.
  // Items follow the order of s.roles after "--", so index 1 is 侠客 and index 7 is 阿三.
  s.player.role_id = 1;
  s.player.nickname = "侠客";
  s.roles.clear();
  for (int32_t id : {1, 5, 7, 8, 9, 11, 3}) s.roles.push_back({id, 30, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  SetTable("RoleList",
           "{'3':[3,'阿三'],'5':[5,'阿五'],'7':[7,'阿七'],'8':[8,'阿八'],'9':[9,'阿九'],"
           "'11':[11,'十一']}");
  FillFormationPickers(root, s);
}

QComboBox* Picker(const QWidget& root, const char* name) {
  return FindControl<QComboBox>(root, name);
}

// The user picks item `index` of a picker.
void Choose(const QWidget& root, const char* name, int index) {
  QComboBox* box = Picker(root, name);
  box->setCurrentIndex(index);
  emit box->activated(index);
}

void SelectTactic(const QWidget& root, const char* text) {
  auto* list = FindControl<QListWidget>(root, "设置_战术列表框");
  // The exact match must be unique. Making it current is what loads its set-up into the pickers.
  const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  list->setCurrentItem(found.front());
}

TEST(FormationEditor, OnlyTheUsersChoiceClearsOneOtherPicker) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> set_by_code;
    std::pair<const char*, int> choice;
    std::vector<std::pair<const char*, int>> expected;
  };
  // Picking "--" clears nothing, and a support picker holding the same partner keeps it. In the
  // last case both formation picker 5 and assist picker 1 hold 阿八, but only formation picker 5 is
  // reset.
  const Case cases[] = {
      {"-- clears nothing",
       {{"设置_阵型伙伴框2", 0}},
       {"设置_阵型伙伴框1", 0},
       {{"设置_阵型伙伴框2", 0}, {"设置_阵型伙伴框1", 0}}},
      {"an assist partner chosen in a formation place",
       {{"设置_助阵伙伴框2", 3}},
       {"设置_阵型伙伴框4", 3},
       {{"设置_助阵伙伴框2", 0}, {"设置_阵型伙伴框4", 3}}},
      {"a support partner stays",
       {{"设置_支援伙伴框2", 2}},
       {"设置_阵型伙伴框1", 2},
       {{"设置_支援伙伴框2", 2}, {"设置_阵型伙伴框1", 2}}},
      {"only the first of two others goes",
       {{"设置_阵型伙伴框5", 4}, {"设置_助阵伙伴框1", 4}},
       {"设置_助阵伙伴框3", 4},
       {{"设置_阵型伙伴框5", 0}, {"设置_助阵伙伴框1", 4}, {"设置_助阵伙伴框3", 4}}},
  };
  for (const Case& c : cases) {
    WindowProgram p;
    SevenRoles(p.window, p.Session());
    // Selections made by code clear nothing, even when they repeat a partner.
    for (const auto& [name, index] : c.set_by_code) Picker(p.window, name)->setCurrentIndex(index);
    for (const auto& [name, index] : c.set_by_code) {
      EXPECT_EQ(Picker(p.window, name)->currentIndex(), index) << c.name << " " << name;
    }
    Choose(p.window, c.choice.first, c.choice.second);
    for (const auto& [name, index] : c.expected) {
      EXPECT_EQ(Picker(p.window, name)->currentIndex(), index) << c.name << " " << name;
    }
  }
}

TEST(FormationEditor, SelectingATacticShowsItsSetUp) {
  WindowProgram p;
  session::GameSession& s = p.Session();
  SevenRoles(p.window, s);
  // pos0 to pos5 map to formation pickers 1 to 6, and pos6 and pos7 map to support pickers 1 and
  // 2. Example: pos0_role 5 shows as index 2 (阿五) and pos7_role 11 as index 6 (十一).
  session::SetSettingJson(
      s.settings, "战术设置",
      Answer("{'斩妖':{'open':true,'pos0_role':5,'pos1_role':-1,'pos2_role':1,'pos3_role':8,"
             "'pos4_role':-1,'pos5_role':42,'tactical_grid':2,'pos6_role':-1,'pos7_role':11,"
             "'pos8_role':-1,'support_tactical':1,'assist1':3,'assist2':-1,'assist3':-1}}"));
  // Set by code beforehand. pos5_role 42 is no partner, so this picker keeps index 2.
  Picker(p.window, "设置_阵型伙伴框6")->setCurrentIndex(2);

  SelectTactic(p.window, "斩妖");
  EXPECT_EQ(p.Find<QGroupBox>("布阵分组框")->title(), QStringLiteral("斩妖的布阵"));
  const std::pair<const char*, int> shown[] = {
      {"设置_阵型伙伴框1", 2}, {"设置_阵型伙伴框2", 0}, {"设置_阵型伙伴框3", 1},
      {"设置_阵型伙伴框4", 4}, {"设置_阵型伙伴框6", 2},  // 42 is no partner: kept
      {"设置_布阵战术框", 2},  {"设置_支援伙伴框2", 6}, {"设置_支援战术框", 1},
      {"设置_助阵伙伴框1", 7},
  };
  for (const auto& [name, index] : shown)
    EXPECT_EQ(Picker(p.window, name)->currentIndex(), index) << name;

  // 日常悬赏 has no stored set-up, so only the group title changes and the pickers keep what 斩妖
  // showed.
  SelectTactic(p.window, "日常悬赏");
  EXPECT_EQ(p.Find<QGroupBox>("布阵分组框")->title(), QStringLiteral("日常悬赏的布阵"));
  for (const auto& [name, index] : shown)
    EXPECT_EQ(Picker(p.window, name)->currentIndex(), index) << name;
}

TEST(FormationEditor, SavingStoresThePickersUnderTheSelectedTactic) {
  WindowProgram p;
  session::GameSession& s = p.Session();
  SevenRoles(p.window, s);
  // With no tactic selected, saving gives a box and stores nothing.
  p.Find<QAbstractButton>("保存战术按钮")->click();
  EXPECT_EQ(p.qt_ui.boxes, (std::vector<std::string>{"提示|左边选择需要修改的项目"}));
  EXPECT_EQ(protocol::JsonMemberNames(session::SettingJson(s.settings, "战术设置")).size(), 0u);

  SelectTactic(p.window, "试练");
  Choose(p.window, "设置_阵型伙伴框2", 1);
  Choose(p.window, "设置_助阵伙伴框3", 6);
  // Pickers set by code are saved too: support picker 1 at index 5 becomes pos6_role 9, and tactic
  // index 3 becomes tactical_grid 3.
  Picker(p.window, "设置_支援伙伴框1")->setCurrentIndex(5);
  Picker(p.window, "设置_布阵战术框")->setCurrentIndex(3);
  p.Find<QAbstractButton>("保存战术按钮")->click();
  EXPECT_EQ(protocol::JsonToText(
                protocol::JsonGetMember(session::SettingJson(s.settings, "战术设置"), "试练")),
            protocol::JsonToText(Answer(
                "{'open':false,'pos0_role':-1,'pos1_role':1,'pos2_role':-1,'pos3_role':-1,"
                "'pos4_role':-1,'pos5_role':-1,'tactical_grid':3,'pos6_role':9,'pos7_role':-1,"
                "'pos8_role':-1,'support_tactical':0,'assist1':-1,'assist2':-1,'assist3':11}")));
}

// The formation the fake server reports: the player at pos0, 阿五 at pos1, 阿七 at pos3 and 阿九 at
// pos6.
constexpr const char* kGameForm =
    "{'pos0_role':1,'pos1_role':5,'pos2_role':-1,'pos3_role':7,'pos4_role':-1,'pos5_role':-1,"
    "'pos6_role':9,'pos7_role':-1,'pos8_role':-1,'tactical_grid':0,'support_tactical':0,"
    "'assist1':-1,'assist2':-1,'assist3':-1,'fight_num':100}";

TEST(FormationEditor, TheCurrentFormationIsShownOnlyInGame) {
  PanelGame game;
  ASSERT_TRUE(game.Ready());
  SevenRoles(game.window, game.Session());
  game.g.server.Reply("Buddy.Form_info", "Buddy.Form_info", kGameForm);
  // In state 1 the button sends nothing. In state 2 it asks for the formation and shows it, for
  // example pos1_role 5 as picker 2 at index 2.
  game.Session().state = 1;
  game.Click("当前布阵按钮");
  EXPECT_TRUE(game.Requests("Buddy.Form_info").empty());
  game.Session().state = 2;
  game.Click("当前布阵按钮");
  EXPECT_EQ(game.Requests("Buddy.Form_info").size(), 1u);
  EXPECT_EQ(Picker(game.window, "设置_阵型伙伴框1")->currentIndex(), 1);
  EXPECT_EQ(Picker(game.window, "设置_阵型伙伴框2")->currentIndex(), 2);
  EXPECT_EQ(Picker(game.window, "设置_阵型伙伴框4")->currentIndex(), 3);
  EXPECT_EQ(Picker(game.window, "设置_支援伙伴框1")->currentIndex(), 5);
}

// A set-up made by hand in the editor and saved is what the formation manager sends.
TEST(FormationEditor, ASavedSetUpIsSentInTheManagersOrder) {
  PanelGame game;
  ASSERT_TRUE(game.Ready());
  session::GameSession& s = game.Session();
  SevenRoles(game.window, s);
  s.player.func_key = 50;
  SetTable("FuncList", "{'战兽':[0,'战兽',0,30],'助阵':[0,'助阵',0,40]}");
  game.g.server.Reply("Buddy.Form_info", "Buddy.Form_info", kGameForm);
  game.g.server.Reply("Fight_beast.All_fight_beasts", "Fight_beast.All_fight_beasts",
                      "{'fight_beast_pos':2,'fight_beasts':[]}");
  for (const char* key : {"Buddy.Swap_form", "Buddy.Up_form", "Buddy.Assists_change"})
    game.g.server.Reply(key, key, "{}");
  game.g.server.Reply("Buddy.Choose_tactical", "Buddy.Choose_tactical", "{'tactical_grid':0}");
  game.g.server.Reply("Buddy.Choose_support_tactical", "Buddy.Choose_support_tactical",
                      "{'support_tactical':0}");

  SelectTactic(game.window, "斩妖");
  // Checking the item is what saves 'open' as true for 斩妖.
  FindControl<QListWidget>(game.window, "设置_战术列表框")
      ->currentItem()
      ->setCheckState(Qt::Checked);
  Choose(game.window, "设置_阵型伙伴框1", 2);                   // 阿五
  Choose(game.window, "设置_阵型伙伴框3", 1);                   // 侠客
  Choose(game.window, "设置_阵型伙伴框4", 4);                   // 阿八
  Picker(game.window, "设置_支援伙伴框2")->setCurrentIndex(6);  // 十一
  Choose(game.window, "设置_助阵伙伴框1", 7);                   // 阿三
  Picker(game.window, "设置_布阵战术框")->setCurrentIndex(2);
  Picker(game.window, "设置_支援战术框")->setCurrentIndex(1);
  game.Click("保存战术按钮");

  s.state = 3;
  session::SetSettingBool(s.settings, "自动战术切换", true);
  // Only the requests sent by CheckFormation are looked at.
  const size_t before = game.g.server.requests().size();
  engine::CheckFormation(s, "斩妖");
  std::vector<std::string> keys;
  std::vector<std::tuple<int, int>> up_forms;
  for (size_t i = before; i < game.g.server.requests().size(); ++i) {
    const auto& r = game.g.server.requests()[i];
    keys.push_back(r.Key());
    if (r.Key() == "Buddy.Up_form") {
      up_forms.emplace_back(protocol::JsonMemberInt(r.fields, "role_id"),
                            protocol::JsonMemberInt(r.fields, "pos"));
    }
  }
  // The stored set-up is 阿五 at 0, 侠客 at 2, 阿八 at 3, 十一 at 7 and 阿三 as assist 1. Against kGameForm,
  // the three Up_form calls with -1 empty positions 1, 3 and 6 first, and then 5, 8 and 11 are
  // placed. No Up_form places role 1, and a single Swap_form comes before them.
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "Buddy.Form_info", "Fight_beast.All_fight_beasts", "Buddy.Swap_form",
                "Buddy.Up_form", "Buddy.Up_form", "Buddy.Up_form", "Buddy.Up_form", "Buddy.Up_form",
                "Buddy.Up_form", "Buddy.Assists_change", "Buddy.Choose_tactical",
                "Buddy.Choose_support_tactical", "Buddy.Form_info"}));
  EXPECT_EQ(up_forms, (std::vector<std::tuple<int, int>>{
                          {-1, 1}, {-1, 3}, {-1, 6}, {5, 0}, {8, 3}, {11, 7}}));
}

}  // namespace
}  // namespace ui
