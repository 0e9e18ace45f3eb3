// What the user sees of the second half of character growth in the real main window,
// offscreen: after 开始挂机 the log box shows the painting fight, the skill-book visit, a
// skeleton round, a strengthening, a cooperation raise, a partner's training and a base
// skill, and the strengthening queue list shows the queue's new cool-down. With
// PV_PANEL_SHOTS set to a folder, the window after the pass is saved there as a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "main/program_start.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "support/battle_script.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"
#include "ui/window_fixture.h"

namespace {

constexpr int64_t kOwnId = 9007199254740993;  // above 2^53
constexpr int64_t kRivalId = 9007199254740995;
constexpr const char* kNickname = "令狐冲";

void SetTable(const char* name, std::string text) {
  std::replace(text.begin(), text.end(), '\'', '"');
  protocol::JsonValue table;
  protocol::JsonParse(table, text);
  protocol::JsonSetMember(app::Program().data_tables.tables, name, table);
}

// Rows "1" to "last" of [level, 0, cost …] with the cost at `column`.
std::string CostRows(int last, int column, int cost) {
  std::string rows = "{";
  for (int l = 1; l <= last; ++l) {
    rows += (l > 1 ? "," : "") + std::string("'") + std::to_string(l) + "':[" + std::to_string(l);
    for (int c = 1; c <= column; ++c) rows += c == column ? "," + std::to_string(cost) : ",0";
    rows += "]";
  }
  return rows + "}";
}

// The game-data rows the seven routines read: the features, the painting missions, the
// strengthening and cooperation prices, the partners and the base skills.
void SetGrowthTables() {
  protocol::JsonValue funcs =
      protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
  for (const char* feature : {"秘籍领悟", "根骨", "装备", "队伍配合", "伙伴训练"}) {
    protocol::JsonValue row;
    protocol::JsonParse(row, "[0,0,0,30]");
    protocol::JsonSetMember(funcs, feature, row);
  }
  SetTable("PaintMissionList",
           "{'1':[1,'山鬼图',10,101],'2':[2,'洛神图',20,102],'3':[3,'钟馗图',30,103],"
           "'4':[4,'夜宴图',40,104],'5':[5,'百鬼图',50,105]}");
  SetTable("ItemList",
           "{'501':[501,2,0,0,'玄铁剑'],'632':[632,3,0,0,'灵符'],"
           "'387':[387,3,0,0,'英雄帖']}");
  SetTable("ItemStrengthenList", CostRows(60, 3, 800));
  SetTable("TeamCooperateLevelList", CostRows(20, 2, 800));
  SetTable("RoleList", "{'2':[2,'岳灵珊'],'3':[3,'林平之']}");
  SetTable("BaseSkillInfoList", "{'7':[7,'格挡',0,0,1]}");
  SetTable("BaseSkillLevelList", CostRows(60, 2, 10));
}

// The player's skills: 格挡 at 3, everything else already at the role's level 45.
std::string SkillsInfo() {
  std::string entry = "{'role_id':1";
  for (const char* skill :
       {"hth", "atk", "def", "spe", "cul", "cri", "blk", "dge", "hit", "ten", "des"}) {
    entry +=
        std::string(",'skill_level_") + skill + "':" + (std::string(skill) == "blk" ? "3" : "45");
  }
  return "{'skill_point':25,'base_skills':[" + entry + "}]}";
}

// The answers to the growth routines' requests, and the items and partners the load reads.
void PlayGrowth(testing_support::FakeGameServer& g) {
  const auto answer = [&g](const std::string& key, const std::string& fields) {
    g.Reply(key, key, fields);
  };
  answer("Item.Get_all_items",
         "{'items':[{'item_id':501,'pos':0,'num':1,'strengthen_level':7,'is_private':0},"
         "{'item_id':387,'pos':10,'num':1,'strengthen_level':0,'is_private':0},"
         "{'item_id':632,'pos':11,'num':1,'strengthen_level':0,'is_private':0}],"
         "'unlock_bag_pos':60,'unlock_storage_pos':20}");
  answer("Role.Get_all_buddies",
         "{'buddies':[{'role_id':2,'level':40,'is_in_team':1},"
         "{'role_id':3,'level':30,'is_in_team':0}]}");
  // Painting: mission 2 cleared, so mission 3 is fought and won.
  answer("Paint.Info", "{'paint_key':102,'paints':[]}");
  g.Reply("Battle.Start_battle", "Battle.Start_battle",
          testing_support::StartBattle(kOwnId, kRivalId));
  g.On("Battle.Start_ready",
       [](testing_support::FakeGameServer& s, const testing_support::ReceivedRequest&) {
         s.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kOwnId) + "}");
         s.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kRivalId) + "}");
       });
  answer("Battle.Next_round", testing_support::Round(1, 0, 1, kOwnId, kRivalId));
  answer("Skill_book.Visit", "{'page_num':1,'gold_page_num':0}");
  answer("Role.Get_skeleton",
         "{'role_id':2,'blood':95,'skeleton':92,'meridians':81,'blood_temp':0,"
         "'skeleton_temp':0,'meridians_temp':0,'training':0}");
  answer("Role.Train_skeleton", "{'blood_temp':98,'skeleton_temp':94,'meridians_temp':82}");
  answer("Role.Save_skeleton", "{}");
  // Two hours on the game's clock: the only queue is busy after one strengthening.
  g.On("Equipment.Strengthen", [](testing_support::FakeGameServer& s,
                                  const testing_support::ReceivedRequest& r) {
    const int64_t now = app::Program().session->timers.server_clock;
    s.SendToClient(r.client, s.Frame("Equipment.Strengthen",
                                     "{'pos':0,'strengthen_level':8,'queue_id':1,'cool_time':" +
                                         std::to_string(now + 7200) + ",'event':0}"));
  });
  answer("Role.Get_team_cooperate",
         "{'friend_point':801,'levels':[{'level':7,'team_cooperate_type':2}]}");
  answer("Role.Add_team_cooperate_level", "{}");
  answer("Buddy.Get_all_train_buddies", "{'roles':[]}");
  answer("Buddy.Train", "{'level':31,'exp':100}");
  answer("Skill.Get_all_skills_info", SkillsInfo());
  answer("Skill.Add_base_skill_point", "{}");
}

// A stored login into the real main window, the account's settings saved in its file.
struct GrowthRoad {
  GrowthRoad() {
    window_ui.SetMainWindow(&window);
    session::Character character;
    character.nickname = kNickname;
    character.player_id = kOwnId;
    character.bag = false;
    character.buddies = false;
    session::PlayCharacter(f.game, character);
    PlayGrowth(f.game);
  }
  ~GrowthRoad() { RemoveLoopHooks(); }

  void Save(const char* key, const std::string& value) {
    platform::IniWrite(f.t.RunDir() / "Setting" / "JB_S12_10086.ini", "基本设置", key, value);
  }
  std::string QueueText() {
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("强化时间_列表框"));
    if (!list || list->topLevelItemCount() == 0) return "<none>";
    return list->topLevelItem(0)->text(1).toStdString();
  }

  session::RoadFixture f;
  ui::WindowUi window_ui;
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  ui::MainWindow window;
};

TEST(GrowthRoad, After开始挂机TheLogBoxShowsTheGrowthOfThePass) {
  GrowthRoad r;
  ASSERT_TRUE(r.f.loaded);
  SetGrowthTables();
  for (const char* key : {"自动魔画挑战", "自动英雄帖寻访", "自动灵符培养", "自动强化装备",
                          "自动配合升级", "自动训练升级", "自动基础功升级", "配合升级_2"}) {
    r.Save(key, "真");
  }
  for (int n = 1; n <= 10; ++n) {
    if (n != 2) r.Save(("配合升级_" + std::to_string(n)).c_str(), "假");
  }
  r.Save("自动魔画作画", "假");
  r.Save("灵符培养伙伴", "2");
  r.Save("强化装备列表", "0");
  r.Save("训练伙伴列表", "3");
  r.Save("基础功伙伴", "1");
  ASSERT_TRUE(session::EnterWithStoredLogin(r.f));
  session::GameSession& s = r.f.Session();
  s.player.coins = 50000;
  const std::string queue_before = r.QueueText();

  InstallLoopHooks(r.window);
  const QString shots = qEnvironmentVariable("PV_PANEL_SHOTS");
  if (!shots.isEmpty()) r.window.show();
  QAction* start = ui::TopToolbarItem(r.window, ui::kStartStopItem);
  ASSERT_NE(start, nullptr);
  start->trigger();  // the first pass runs inside the click

  const std::string log = r.window.LogBox()->toPlainText().toStdString();
  size_t at = 0;
  for (const char* line :
       {"[帐号]开始挂机", "[魔画]挑战:钟馗图", "[英雄帖寻访]寻访", "[根骨培养]灵符培养",
        "[根骨培养]气血+3,骨络+2,经脉+1", "[队伍]【攻击】配合升级->Lv.8", "[队伍]训练伙伴:林平之",
        "[技能]令狐冲升级基础功【格挡】,3->5", "[装备]强化->Lv.8", "[装备]强化成功!"}) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << log;
    if (found != std::string::npos) at = found;
  }
  // The free queue shows no time once a tick has passed; then the two hours it took.
  EXPECT_EQ(queue_before, "");
  EXPECT_EQ(r.QueueText().substr(0, 4), "01:5") << r.QueueText();
  ASSERT_FALSE(s.items.empty());
  EXPECT_EQ(s.items[0].strengthen_level, 8);
  EXPECT_EQ(s.run_state.pass_busy, 0);
  if (shots.isEmpty()) return;
  r.window.grab().save(shots + "/growth-pass.png");
  // The box shows the end of the log; its earlier parts in more pictures.
  QTextEdit* box = r.window.LogBox();
  int n = 1;
  for (const char* anchor : {"[帐号]开始挂机", "[根骨培养]查看"}) {
    // From the end, so that the anchor comes to the top of the box.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    box->setTextCursor(box->document()->find(QString::fromUtf8(anchor)));
    box->ensureCursorVisible();
    r.window.grab().save(shots + QStringLiteral("/growth-pass-%1.png").arg(n++));
  }
}

}  // namespace
