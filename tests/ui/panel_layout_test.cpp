// The main window at its own size, 926 × 680, in either skin state, before and after a
// game entry with a populated session: every text it shows fits, every list shows its
// columns, the tab bar shows every title, and the window keeps its size throughout.
// With PV_PANEL_SHOTS set to a folder, each tab is also saved there as a picture.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <filesystem>
#include <string>

#include "app/log_writer.h"
#include "panel_game_fixture.h"
#include "platform/ini_file.h"
#include "readable_checks.h"
#include "session/settings_access.h"
#include "ui/skin.h"

namespace ui {
namespace {

using handlers::testing::SetTable;

// The size the window must keep; ExpectReadable compares against it in every phase, including
// after the skin is toggled twice.
const QSize kWindowSize(926, 680);
// A long nickname: ten Chinese characters.
constexpr const char* kNickname = "逍遥剑客独孤求败无敌";

// Three passes of processEvents, so that events posted while earlier ones were handled (layouts
// after show, a tab switch or a refresh) are handled too before anything is measured.
void Pump() {
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

// A session in game as the initial load leaves it, with long texts where the game has them.
void Populate(PanelGame& game) {
  // Lookup tables the panels read names from, filled with long names so the widest texts reach the
  // controls.
  SetTable("FameLevelList", "{'12':[12,'名扬',30000]}");
  SetTable("ItemList",
           "{'101':[101,2,0,0,'玄铁重剑'],'202':[202,20,0,0,'黄金宝箱'],'303':[303,5,0,0,'"
           "五品气血灵药'],'404':[404,7,0,0,'天蚕宝甲']}");
  SetTable("ItemTypeList", "{'2':[2,'武器'],'20':[20,'宝箱'],'5':[5,'丹药'],'7':[7,'衣服']}");
  SetTable("RoleList", "{'5':[5,'燕无双'],'7':[7,'慕容秋'],'9':[9,'唐小棠']}");
  SetTable(
      "FuncList",
      "{'黑市':[0,'黑市',0,20],'英雄关卡':[0,'英雄关卡',0,40],'队伍配合':[0,'队伍配合',0,30]}");
  // Keys 10, 11 and 12 are the black_market_id values in the Black_market.Info answer below, so
  // each listed slot finds its row here.
  SetTable("BlackMarketList",
           "{'10':[10,303,5,0,0,0,0,1250000,0,0],'11':[11,101,2,0,0,0,1,50,0,0],"
           "'12':[12,404,1,0,0,0,1,880,0,0]}");
  session::GameSession& s = game.Session();
  s.state = 2;
  // Resets every player field first, so only the values set below reach the panels.
  s.player = {};
  s.player.nickname = kNickname;
  s.player.role_id = 1;
  s.player.level = 78;
  s.player.vip_level = 6;
  s.player.func_key = 60;
  s.player.ingot = 12345;
  s.player.voucher = 880;
  // FormatLargeNumber turns this into "12亿3456万7890", the longest money text the player panel
  // shows.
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
  s.group.group_name = "天下第一大帮";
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
  // Thirty rows at positions 6 to 35, alternating item 303 on odd and 202 on even positions, each
  // with count 99.
  for (int pos = 6; pos < 36; ++pos) s.items.push_back({pos % 2 ? 303 : 202, pos, 99, 0, 0});
  // Twenty-eight more rows of item 303, at positions 62 to 89.
  for (int pos = 62; pos < 90; ++pos) s.items.push_back({303, pos, 50, 0, 0});
  s.items.push_back({101, 0, 1, 15, 0});
  s.items.push_back({404, 1, 1, 12, 0});
  s.items.push_back({101, 1536, 1, 9, 0});
  session::SetSettingIntList(s.settings, "强化装备列表", {0});

  // Answers the fake server gives for these keys, set before EnterGame so the refreshes and the
  // black market click it makes are answered.
  game.g.server.Reply("Group.Get_study_info", "Group.Get_study_info",
                      "{'bookhouse_level':9,'contribution':0,'learn_hth':120,'learn_atk':118,'"
                      "learn_def':99,'learn_spe':100,"
                      "'learn_cul':87,'learn_hit':66,'learn_crh':55,'learn_blk':44,"
                      "'learn_tnc':33,'learn_dst':120}");
  // Builds ten comma-joined entries in this order, for example
  // "{'level':100,'team_cooperate_type':0},{'level':100,'team_cooperate_type':2}" for the first
  // two; an empty string gets no leading comma.
  std::string levels;
  for (int type : {0, 2, 3, 1, 6, 9, 4, 7, 10, 11}) {
    levels += (levels.empty() ? "" : ",") + std::string("{'level':100,'team_cooperate_type':") +
              std::to_string(type) + "}";
  }
  game.g.server.Reply("Role.Get_team_cooperate", "Role.Get_team_cooperate",
                      "{'friend_point':5,'levels':[" + levels + "]}");
  game.g.server.Reply("Challenge.Hero_info", "Challenge.Hero_info",
                      "{'hero_level_weapon':120,'hero_level_shoes':120,'hero_level_curiosity':120,"
                      "'hero_level_necklace':120,'hero_level_ring':120,'hero_level_clothes':120,"
                      "'total_star':300}");
  // Slot 2 is marked sold while 1 and 3 are not.
  game.g.server.Reply(
      "Black_market.Info", "Black_market.Info",
      "{'next_refresh_seconds':600,'items':[{'pos':1,'black_market_id':10,'sold':0},"
      "{'pos':2,'black_market_id':11,'sold':1},"
      "{'pos':3,'black_market_id':12,'sold':0}]}");
}

// What the window sees of a game entry: the initial load's refreshes in its order, the
// black market listed, a long log line, and the nickname chosen in partner pickers.
void EnterGame(PanelGame& game) {
  using platform::Panel;
  // Each panel is refreshed once, in the order given, before any button is clicked.
  for (Panel panel : {Panel::FriendPickers, Panel::FormationPickers, Panel::Player,
                      Panel::CountdownLabels, Panel::PartnerLists, Panel::BagLists,
                      Panel::StrengthenEquipList, Panel::StrengthenList, Panel::HeroEquipList,
                      Panel::SettingsControls, Panel::GuildStudyList, Panel::TeamCooperateList}) {
    platform::Ui().RefreshPanel(panel);
  }
  // Answered by the Black_market.Info reply set up in Populate.
  game.Click("黑市刷新按钮");
  platform::Ui().SetLogLabel(std::string("S1234.") + kNickname);
  // The top battle speed shows its warning for good.
  auto* speed = game.Find<QSlider>("设置_战斗加速滑块条");
  speed->setValue(speed->maximum());
  // Twelve log lines, more than the five ExpectReadable needs before it checks how many whole
  // lines the log box shows.
  for (int i = 0; i < 12; ++i) {
    app::LogLine(game.Session(), "[系统]", "加载设置完成，共有" + std::to_string(i) + "条记录");
  }
  game.Find<QListWidget>("设置_战术列表框")->setCurrentRow(0);
  const char* const pickers[] = {"设置_阵型伙伴框1", "设置_阵型伙伴框3", "设置_支援伙伴框1",
                                 "设置_助阵伙伴框3"};
  // Index 0 is the empty "--" choice and index 1 the first role, which is the player's own, so
  // each picker shows the long nickname.
  for (const char* name : pickers) game.Find<QComboBox>(name)->setCurrentIndex(1);
  Pump();
}

// Lines of text wholly in view at the log box's end, where it stays as lines come in.
int WholeLogLinesShown(const QTextEdit* log) {
  // The scroll bar value is the top of the view in document pixels, and the viewport height gives
  // its bottom.
  const int top = log->verticalScrollBar()->value();
  const int bottom = top + log->viewport()->height();
  int whole = 0;
  for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next()) {
    const QRectF line = log->document()->documentLayout()->blockBoundingRect(block);
    // Counts only non-empty blocks lying wholly between top and bottom, so a half-cut line at
    // either edge does not count.
    if (!block.text().isEmpty() && line.top() >= top && line.bottom() <= bottom) ++whole;
  }
  return whole;
}

// Every tab page in turn, with the panels outside the tabs.
void ExpectReadable(MainWindow& window, const std::string& when) {
  // Prefixes every failure below with the phase name, and per tab with the tab's title.
  SCOPED_TRACE(when);
  EXPECT_EQ(window.size(), kWindowSize);
  QTabWidget* tabs = window.Tabs();
  ExpectEveryTabTitle(tabs);
  // Remembered and restored after the loop, so the check leaves the same tab shown as before.
  const int shown = tabs->currentIndex();
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    Pump();
    SCOPED_TRACE(tabs->tabText(i).toStdString());
    ExpectControlsReadable(window);
  }
  tabs->setCurrentIndex(shown);
  // Applies only once more than five lines exist; fewer could never fill five lines.
  if (window.LogBox()->document()->blockCount() > 5) {
    EXPECT_GE(WholeLogLinesShown(window.LogBox()), 5);
  }
  Pump();
}

void SaveShots(MainWindow& window, const std::string& prefix) {
  const QString folder = qEnvironmentVariable("PV_PANEL_SHOTS");
  // With the variable unset or empty nothing is saved; otherwise files are named like
  // "skin-tab0.png".
  if (folder.isEmpty()) return;
  QTabWidget* tabs = window.Tabs();
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    Pump();
    window.grab().save(QDir(folder).filePath(
        QStringLiteral("%1-tab%2.png").arg(QString::fromStdString(prefix)).arg(i)));
  }
}

// The parameter is whether the skin should be attached at start.
class PanelLayout : public ::testing::TestWithParam<bool> {};

TEST_P(PanelLayout, EverythingIsReadableAtTheWindowsOwnSize) {
  const bool skin = GetParam();
  PanelGame game;
  ASSERT_TRUE(game.Ready());
  app::ProgramGlobals& globals = game.g.program.context().globals;
  std::filesystem::create_directories(game.g.program.RunDir() / "Setting");
  globals.softset_path = (game.g.program.RunDir() / "Setting" / "SoftSet.ini").string();
  // Without the skin, the settings file written into the run folder turns it off before it is
  // applied.
  if (!skin) platform::IniWrite(globals.softset_path, "skin", "off", "1");
  ApplySkinSetting(*game.window.SkinButton(), globals.softset_path);
  ASSERT_EQ(IsSkinAttached(), skin);
  game.window.show();
  Pump();
  ExpectReadable(game.window, "opened");

  Populate(game);
  EnterGame(game);
  ExpectReadable(game.window, "in game");
  SaveShots(game.window, skin ? "skin" : "plain");

  // The button toggles the skin, so two clicks return to the starting state and both states are
  // checked after a game entry.
  game.window.SkinButton()->click();
  Pump();
  ASSERT_EQ(IsSkinAttached(), !skin);
  ExpectReadable(game.window, "skin toggled");
  game.window.SkinButton()->click();
  Pump();
  ExpectReadable(game.window, "skin toggled back");
}

// Names the two instances "Skin" and "NoSkin" from the parameter.
INSTANTIATE_TEST_SUITE_P(BothSkinStates, PanelLayout, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Skin" : "NoSkin");
                         });

}  // namespace
}  // namespace ui
