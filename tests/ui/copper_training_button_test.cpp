// 培养_开始按钮 of the 一键铜币培养 group, clicked for real, against the fake game server.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "panel_game_fixture.h"
#include "ui/partner_panel.h"

namespace ui {
namespace {

using handlers::testing::SetTable;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A partner 阿五 (role 5) picked, level 10 (cap 60) with 5000 copper, skeleton unlocked;
// the role holds 50/50/50 and each round adds 1 to each.
struct TrainingGame : PanelGame {
  // Counts Train_skeleton requests, and sets the answer: round n reports 50 + n for each of the
  // three values.
  int rounds = 0;
  std::vector<std::string> captions;  // the button's caption inside each round's wait
  // Runs after each round's answer has been sent, so a test can act while the run waits for that
  // answer.
  std::function<void()> on_train;

  // `start` is each of the partner's three values before the run.
  explicit TrainingGame(int start = 50) {
    // Only the 根骨 feature is listed.
    SetTable("FuncList", "{'根骨':[0,'根骨',0,30]}");
    // Per the fixture comment, the partner is picked with 5000 copper, which bounds the budget the
    // box may ask for.
    PickTrainingPartner(5000);
    FakeGameServer& server = g.server;
    const std::string v = std::to_string(start);
    // Every look at the skeleton reports `start` for all three values.
    server.Reply("Role.Get_skeleton", "Role.Get_skeleton",
                 "{'role_id':5,'blood':" + v + ",'skeleton':" + v + ",'meridians':" + v +
                     ",'blood_temp':0,'skeleton_temp':0,'meridians_temp':0,'training':0}");
    server.On("Role.Train_skeleton", [this](FakeGameServer& g, const ReceivedRequest& r) {
      ++rounds;
      // The caption is read while the run waits for this round.
      captions.push_back(Button()->text().toStdString());
      const std::string v = std::to_string(50 + rounds);
      g.SendToClient(r.client,
                     g.Frame("Role.Train_skeleton", "{'blood_temp':" + v + ",'skeleton_temp':" + v +
                                                        ",'meridians_temp':" + v + "}"));
      if (on_train) on_train();
    });
  }
  QPushButton* Button() const { return Find<QPushButton>("培养_开始按钮"); }
  std::string Log() const { return Find<QTextEdit>("日志框")->toPlainText().toStdString(); }
};

TEST(CopperTrainingButton, TheBudgetBoxGivesTheRoundsOrTheWarning) {
  struct Case {
    const char* budget;
    size_t trains;
    bool refused;
  };
  // Rounds are the budget over 1000, rounded down: 3000 gives 3 rounds and 999 gives none, with no
  // warning. 5001 is more than the 5000 copper, and the overlong number is refused the same way.
  // Text that is not a number sends nothing and warns nothing.
  const Case cases[] = {{"3000", 3, false}, {"999", 0, false},
                        {"5000", 5, false}, {"5001", 0, true},
                        {"abc", 0, false},  {"1234567890123456789012345", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    TrainingGame t;
    ASSERT_TRUE(t.Ready());
    t.Find<QLineEdit>("培养_费用框")->setText(QString::fromUtf8(c.budget));
    t.Click("培养_开始按钮");
    EXPECT_EQ(t.Requests("Role.Train_skeleton").size(), c.trains);
    EXPECT_EQ(t.Requests("Role.Save_skeleton").size(), c.trains);
    if (c.refused) {
      EXPECT_EQ(t.qt_ui.boxes, (std::vector<std::string>{"提示|铜币不足，重新设置"}));
      // A refused budget stops before the skeleton is read.
      EXPECT_TRUE(t.Requests("Role.Get_skeleton").empty());
    } else {
      EXPECT_TRUE(t.qt_ui.boxes.empty());
      // Every run that is not refused reads the role info once and logs 培养结束, even when no round
      // was sent.
      EXPECT_EQ(t.Requests("Role.Get_role_info").size(), 1u);
      EXPECT_NE(t.Log().find("[根骨培养]培养结束"), std::string::npos);
    }
    EXPECT_EQ(t.Button()->text().toStdString(), "开始培养");
  }
}

TEST(CopperTrainingButton, ReadsStopWhileRunningAndAPressInRoundThreeEndsItAfterThatRound) {
  TrainingGame t;
  ASSERT_TRUE(t.Ready());
  // The box's own 10000: ten rounds affordable.
  t.Session().player.coins = 20000;
  t.on_train = [&] {
    // This press comes inside round three's wait. The run still saves that round, so there are
    // three trains and three saves, and then it stops.
    if (t.rounds == 3) t.Click("培养_开始按钮");
    // Seen by the panel's redraw at the end.
    t.Session().player.nickname = "段誉";
  };
  t.Click("培养_开始按钮");
  EXPECT_EQ(t.captions, (std::vector<std::string>{"停止培养", "停止培养", "停止培养"}));
  EXPECT_EQ(t.Requests("Role.Train_skeleton").size(), 3u);
  EXPECT_EQ(t.Requests("Role.Save_skeleton").size(), 3u);
  for (const auto& r : t.Requests("Role.Train_skeleton")) {
    EXPECT_EQ(protocol::JsonMemberInt(r.fields, "role_id"), 5);
  }
  EXPECT_EQ(t.Button()->text().toStdString(), "开始培养");
  const std::string log = t.Log();
  for (const char* line : {"[根骨培养]铜钱培养", "[根骨培养]气血+1,骨络+1,经脉+1", "[根骨培养]保存",
                           "[根骨培养]培养结束"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // The panel is redrawn after the run, so it shows the nickname set during the rounds.
  EXPECT_TRUE(t.Find<QLabel>("属性标签")->text().contains(QStringLiteral("段誉")));
  EXPECT_EQ(t.Session().run_state.pass_busy, 0);
}

TEST(CopperTrainingButton, APartnerAtTheCapSaysSoSendsNoRoundAndFreesTheButton) {
  // Level 10: the cap is 60 on each of the three.
  TrainingGame t(60);
  ASSERT_TRUE(t.Ready());
  t.Find<QLineEdit>("培养_费用框")->setText(QStringLiteral("3000"));
  t.Click("培养_开始按钮");
  EXPECT_TRUE(t.Requests("Role.Train_skeleton").empty());
  EXPECT_NE(t.Log().find("[根骨培养]培养到上限了"), std::string::npos);
  EXPECT_EQ(t.Log().find("[根骨培养]培养结束"), std::string::npos);
  EXPECT_EQ(t.Button()->text().toStdString(), "开始培养");
  // pass_busy is back to 0 even though no round ran.
  EXPECT_EQ(t.Session().run_state.pass_busy, 0);
}

}  // namespace
}  // namespace ui
