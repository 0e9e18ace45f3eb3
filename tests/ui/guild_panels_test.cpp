// The guild-study and team-cooperation lists, and clearing the defeat records.

#include "ui/guild_panels.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include "panel_game_fixture.h"

namespace ui {
namespace {

using handlers::testing::SetTable;

// Joins every item's text with commas, so a whole list compares as one string.
std::string Texts(const QListWidget* list) {
  QStringList all;
  for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
  return all.join(QLatin1Char(',')).toStdString();
}

// Study levels in the order the list shows them, first to tenth item.
constexpr const char* kStudy =
    "{'bookhouse_level':1,'contribution':0,'learn_hth':1,'learn_atk':2,'learn_def':0,"
    "'learn_spe':4,'learn_cul':7,'learn_hit':3,'learn_crh':0,'learn_blk':0,'learn_tnc':0,"
    "'learn_dst':9}";

TEST(GuildStudyList, ShowsTheLevelsOfTheStudyAnswerInAGuild) {
  PanelGame game;
  ASSERT_TRUE(game.Ready());
  game.g.server.Reply("Group.Get_study_info", "Group.Get_study_info", kStudy);
  auto* list = game.Find<QListWidget>("设置_武学列表框");
  const std::string before = Texts(list);
  // Checking an item before the refresh shows that a refresh keeps check states.
  list->item(4)->setCheckState(Qt::Checked);

  // With guild id 0 the list keeps its texts, whatever the button sends.
  game.Session().group.group_id = 0;
  game.Click("武学刷新按钮");
  EXPECT_EQ(game.Requests("Group.Get_study_info").size(), 1u);
  EXPECT_EQ(Texts(list), before);

  game.Session().group.group_id = 8;
  game.Click("武学刷新按钮");
  // With a guild both the button and the list refresh ask, bringing the count from 1 to 3.
  EXPECT_EQ(game.Requests("Group.Get_study_info").size(), 3u);  // the button's and the list's
  EXPECT_EQ(Texts(list),
            "生命Lv.1,攻击Lv.2,防御Lv.0,速度Lv.4,内力Lv.7,命中Lv.3,暴击Lv.0,格挡Lv.0,韧性Lv.0,"
            "破击Lv.9");
  EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
}

TEST(TeamCooperateList, PlacesEachTypeOnItsItem) {
  PanelGame game;
  ASSERT_TRUE(game.Ready());
  // The cooperation entry carries 30 as its last value; the player's func_key must reach it before
  // the list fills.
  SetTable("FuncList", "{'队伍配合':[0,'队伍配合',0,30]}");
  game.g.server.Reply(
      "Role.Get_team_cooperate", "Role.Get_team_cooperate",
      "{'friend_point':5,'levels':[{'level':3,'team_cooperate_type':6},"
      "{'level':8,'team_cooperate_type':9},{'level':2,'team_cooperate_type':1},"
      "{'level':99,'team_cooperate_type':5},{'level':98,'team_cooperate_type':12}]}");
  auto* list = game.Find<QListWidget>("设置_配合列表框");
  const std::string before = Texts(list);

  game.Session().player.func_key = 29;
  game.Click("配合刷新按钮");
  EXPECT_EQ(game.Requests("Role.Get_team_cooperate").size(), 1u);
  EXPECT_EQ(Texts(list), before);

  game.Session().player.func_key = 30;
  platform::Ui().RefreshPanel(platform::Panel::TeamCooperateList);
  EXPECT_EQ(game.Requests("Role.Get_team_cooperate").size(), 2u);
  // Type 1 at level 2 lands on the fourth item and types 6 and 9 on the sixth and fifth. Types 5
  // and 12 land on no item, and items without a level keep their bare names.
  EXPECT_EQ(Texts(list), "生命,攻击,防御,速度Lv.2,命中Lv.3,内力Lv.8,暴击,格挡,韧性,破击");
}

TEST(ClearDefeatRecords, EmptiesBothListsInAnyState) {
  WindowProgram p;
  session::GameSession& s = p.Session();
  // State 0 still clears both records.
  s.state = 0;
  s.defeats = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  s.rob_defeats = {{"镖船", 100, 123456789012}};
  p.Find<QAbstractButton>("清空战败记录按钮")->click();
  EXPECT_TRUE(s.defeats.empty());
  EXPECT_TRUE(s.rob_defeats.empty());
}

}  // namespace
}  // namespace ui
