// Every panel filled from a populated session inside the shown main window: the
// texts written fit their controls. With PV_PANEL_SHOTS set to a folder, each tab
// is also saved there as a picture (run under a display to look at them).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "handlers/handler_test_util.h"
#include "session/settings_access.h"
#include "ui/formation_editor.h"
#include "window_fixture.h"

namespace ui {
namespace {

using handlers::testing::Answer;
using handlers::testing::SetTable;

void Populate(session::GameSession& s) {
  SetTable("FameLevelList", "{'12':[12,'名扬',30000]}");
  SetTable("ItemList",
           "{'101':[101,2,0,0,'玄铁重剑'],'202':[202,20,0,0,'黄金宝箱'],'303':[303,5,0,0,'"
           "五品气血灵药'],"
           "'404':[404,7,0,0,'天蚕宝甲']}");
  SetTable("ItemTypeList", "{'2':[2,'武器'],'20':[20,'宝箱'],'5':[5,'丹药'],'7':[7,'衣服']}");
  SetTable("RoleList", "{'5':[5,'燕无双'],'7':[7,'慕容秋'],'9':[9,'唐小棠']}");
  s.state = 2;
  s.player = {};
  s.player.nickname = "逍遥剑客";
  s.player.role_id = 1;
  s.player.level = 78;
  s.player.vip_level = 6;
  s.player.ingot = 12345;
  s.player.voucher = 880;
  s.player.coins = 1234567890;
  s.player.fame_level = 12;
  s.player.fame_exp = 23456;
  s.player.skill_point = 321;
  s.player.friend_point = 4567;
  s.player.soul = 8901;
  s.player.fight_power = 456789;
  s.player.physical = 150;
  s.player.extra_physical = 20;
  s.player.exp = 850000;
  s.player.max_exp = 1000000;
  s.player.ghost_value = 23;
  s.player.bag_size = 41;
  s.player.warehouse_size = 93;
  s.group.group_id = 3;
  s.group.group_name = "天下第一帮";
  s.group.group_level = 7;
  s.counters.unread_mails = 3;
  s.counters.mail_total = 28;
  s.timers.practice_countdown = 3599;
  s.timers.physical_countdown = 100000;
  s.timers.strengthen_cooldowns = {0, 1800, 7200};
  s.events.holy_land.window = 5400;
  s.roles = {{1, 78, 1, 850000, 1000000, 90000, 12000, 8000, 6000, 3000, 456789},
             {5, 75, 1, 1000, 900000, 70000, 9000, 7000, 5000, 2800, 300000},
             {7, 70, 1, 500, 800000, 60000, 8000, 6000, 4000, 2600, 250000},
             {9, 68, 0, 0, 700000, 50000, 7000, 5000, 3000, 2400, 200000}};
  s.items.clear();
  for (int pos = 6; pos < 36; ++pos) s.items.push_back({pos % 2 ? 303 : 202, pos, 99, 0, 0});
  for (int pos = 62; pos < 90; ++pos) s.items.push_back({303, pos, 50, 0, 0});
  s.items.push_back({101, 0, 1, 15, 0});
  s.items.push_back({404, 1, 1, 12, 0});
  s.items.push_back({101, 1536, 1, 9, 0});
  session::SetSettingIntList(s.settings, "强化装备列表", {0});
}

// Texts that the panels write and that must show whole.
void ExpectFits(const QLabel* label) {
  ASSERT_NE(label, nullptr);
  EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString();
  EXPECT_LE(label->sizeHint().height(), label->height()) << label->objectName().toStdString();
}

void ExpectColumnsFit(const QTreeWidget* list) {
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    // The first column also holds the tick box; the others need their text and margins.
    for (int c = 1; c < list->columnCount(); ++c) {
      if (list->isColumnHidden(c)) continue;
      const int needed =
          list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(c)) + 6;
      EXPECT_LE(needed, list->columnWidth(c))
          << list->objectName().toStdString() << " row " << row << " column " << c;
    }
  }
}

TEST(PanelLayout, PopulatedPanelsShowTheirTextsWhole) {
  WindowProgram p;
  Populate(p.Session());
  p.window.resize(1180, 820);
  p.window.show();
  for (platform::Panel panel : {platform::Panel::FormationPickers, platform::Panel::PartnerLists,
                                platform::Panel::Player, platform::Panel::CountdownLabels,
                                platform::Panel::BagLists, platform::Panel::StrengthenEquipList}) {
    platform::Ui().RefreshPanel(panel);
  }
  auto* tactics = p.Find<QListWidget>("设置_战术列表框");
  tactics->setCurrentRow(0);
  const char* const formation[] = {"设置_阵型伙伴框1", "设置_阵型伙伴框3", "设置_支援伙伴框1",
                                   "设置_助阵伙伴框3"};
  for (int i = 0; i < 4; ++i) p.Find<QComboBox>(formation[i])->setCurrentIndex(i + 1);
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();

  ExpectFits(p.Find<QLabel>("属性标签"));
  ExpectFits(p.Find<QLabel>("信息标签"));
  for (const char* name : {"练功时间", "体力时间", "下次守护时间"})
    ExpectFits(p.Find<QLabel>(name));
  for (const char* name :
       {"伙伴_列表框", "背包_列表框", "仓库_列表框", "设置_强化列表框", "强化时间_列表框"}) {
    ExpectColumnsFit(p.Find<QTreeWidget>(name));
  }
  for (const char* name : formation) {
    const QComboBox* box = p.Find<QComboBox>(name);
    EXPECT_LE(box->sizeHint().width(), box->width()) << name;
  }

  const QString folder = qEnvironmentVariable("PV_PANEL_SHOTS");
  if (folder.isEmpty()) return;
  QTabWidget* tabs = p.window.Tabs();
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    p.window.grab().save(QDir(folder).filePath(QStringLiteral("tab%1.png").arg(i)));
  }
}

}  // namespace
}  // namespace ui
