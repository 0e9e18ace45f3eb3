// What the user sees of the second half of character growth in the real main window,
// offscreen: after 开始挂机 the log box shows the painting fight, the skill-book visit, a
// skeleton round, a strengthening, a cooperation raise, a partner's training and a base
// skill, and the strengthening queue list shows the queue's new cool-down. With
// PV_PANEL_SHOTS set to a folder, the window after the pass is saved there as a picture.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <string>

#include "main/pass_road.h"

namespace {

using pass_road::kOwnId;
using pass_road::kRivalId;
using pass_road::PassRoad;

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
void SetGrowthTables(PassRoad& r) {
  for (const char* feature : {"秘籍领悟", "根骨", "装备", "队伍配合", "伙伴训练"})
    r.Feature(feature);
  r.Table("PaintMissionList",
          "{'1':[1,'山鬼图',10,101],'2':[2,'洛神图',20,102],'3':[3,'钟馗图',30,103],"
          "'4':[4,'夜宴图',40,104],'5':[5,'百鬼图',50,105]}");
  r.Table("ItemList",
          "{'501':[501,2,0,0,'玄铁剑'],'632':[632,3,0,0,'灵符'],"
          "'387':[387,3,0,0,'英雄帖']}");
  r.Table("ItemStrengthenList", CostRows(60, 3, 800));
  r.Table("TeamCooperateLevelList", CostRows(20, 2, 800));
  r.Table("RoleList", "{'2':[2,'岳灵珊'],'3':[3,'林平之']}");
  r.Table("BaseSkillInfoList", "{'7':[7,'格挡',0,0,1]}");
  r.Table("BaseSkillLevelList", CostRows(60, 2, 10));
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
void PlayGrowth(PassRoad& r) {
  const auto answer = [&r](const std::string& key, const std::string& fields) {
    r.Answer(key, fields);
  };
  testing_support::FakeGameServer& g = r.f.game;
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
  answer("Battle.Start_battle", PassRoad::StartBattle());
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

// The strengthening queue list's first time; "<none>" without a queue.
std::string QueueText(const PassRoad& r) {
  const auto* list = r.window.findChild<QTreeWidget*>(QStringLiteral("强化时间_列表框"));
  if (!list || list->topLevelItemCount() == 0) return "<none>";
  return list->topLevelItem(0)->text(1).toStdString();
}

TEST(GrowthRoad, After开始挂机TheLogBoxShowsTheGrowthOfThePass) {
  PassRoad r({"Item.Get_all_items", "Role.Get_all_buddies"});
  PlayGrowth(r);
  ASSERT_TRUE(r.f.loaded);
  SetGrowthTables(r);
  r.On({"自动魔画挑战", "自动英雄帖寻访", "自动灵符培养", "自动强化装备", "自动配合升级",
        "自动训练升级", "自动基础功升级", "配合升级_2"});
  for (int n = 1; n <= 10; ++n) {
    if (n != 2) r.Save(("配合升级_" + std::to_string(n)).c_str(), "假");
  }
  r.Save("自动魔画作画", "假");
  r.Save("灵符培养伙伴", "2");
  r.Save("强化装备列表", "0");
  r.Save("训练伙伴列表", "3");
  r.Save("基础功伙伴", "1");
  ASSERT_TRUE(r.Enter());
  session::GameSession& s = r.S();
  s.player.coins = 50000;
  const std::string queue_before = QueueText(r);

  ASSERT_TRUE(r.StartPass());

  EXPECT_EQ(r.MissingInOrder({"[帐号]开始挂机", "[魔画]挑战:钟馗图", "[英雄帖寻访]寻访",
                              "[根骨培养]灵符培养", "[根骨培养]气血+3,骨络+2,经脉+1",
                              "[队伍]【攻击】配合升级->Lv.8", "[队伍]训练伙伴:林平之",
                              "[技能]令狐冲升级基础功【格挡】,3->5", "[装备]强化->Lv.8",
                              "[装备]强化成功!"}),
            "")
      << r.Log();
  // The free queue shows its clock text, also once a tick has passed; then the two hours
  // it took.
  EXPECT_EQ(queue_before, "00:00:00");
  EXPECT_EQ(QueueText(r).substr(0, 4), "01:5") << QueueText(r);
  ASSERT_FALSE(s.items.empty());
  EXPECT_EQ(s.items[0].strengthen_level, 8);
  EXPECT_EQ(s.run_state.pass_busy, 0);
  if (PassRoad::Shots().isEmpty()) return;
  r.Shoot("growth-pass.png");
  // The box shows the end of the log; its earlier parts in more pictures.
  QTextEdit* box = r.window.LogBox();
  int n = 1;
  for (const char* anchor : {"[帐号]开始挂机", "[根骨培养]查看"}) {
    // From the end, so that the anchor comes to the top of the box.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    box->setTextCursor(box->document()->find(QString::fromUtf8(anchor)));
    box->ensureCursorVisible();
    r.Shoot(("growth-pass-" + std::to_string(n++) + ".png").c_str());
  }
}

}  // namespace
