// The two copper tools of the main window, 一键铜币拔剑 and 一键铜币培养, share the answer
// slot and the answered flag: a press of one while the other waits is refused.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "panel_game_fixture.h"

namespace ui {
namespace {

using handlers::testing::SetTable;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Level 10 with 100,000 copper, both features open. The souls: 龙泉 (quality 3, level 2)
// in the bag, every draw a 青锋 (quality 1), fed to 龙泉 when kept quality is 紫色. The
// partner 阿五 (role 5) picked for training at 50/50/50, each round adding 1.
struct ToolsGame : PanelGame {
  ToolsGame() {
    Session().state = 3;
    SetTable("FuncList", "{'剑心':[1,'剑心',0,30],'根骨':[0,'根骨',0,30]}");
    PickTrainingPartner(100000);
    SetTable("SwordSoulList", "{'101':[101,0,0,'青锋',0,1],'301':[301,0,0,'龙泉',0,3]}");
    Find<QLineEdit>("培养_费用框")->setText(QStringLiteral("2000"));
    Find<QComboBox>("拔剑_方式框")->setCurrentIndex(0);
    Find<QComboBox>("拔剑_品质框")->setCurrentIndex(2);
    Find<QLineEdit>("拔剑_费用框")->setText(QStringLiteral("500"));

    FakeGameServer& server = g.server;
    server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info",
                 "{'kendo_level':0,'box_state':1,'fragment_num':0,'ingot_num':0,'free_num':0,"
                 "'sword_souls':[{'level':2,'pos':0,'sword_soul_id':301,'exp':0}],"
                 "'unlock_storage_pos':0}");
    server.Reply("Sword_soul.Move", "Sword_soul.Move",
                 "{'level':3,'exp':0,'pos':0,'sword_soul_id':301}");
    server.On("Role.Get_skeleton", [this](FakeGameServer& g, const ReceivedRequest& r) {
      if (before_skeleton) before_skeleton(g, r);
      g.SendToClient(r.client,
                     g.Frame("Role.Get_skeleton",
                             "{'role_id':5,'blood':50,'skeleton':50,'meridians':50,'blood_temp':0,"
                             "'skeleton_temp':0,'meridians_temp':0,'training':0}"));
    });
    server.On("Role.Train_skeleton", [this](FakeGameServer& g, const ReceivedRequest& r) {
      const std::string v = std::to_string(50 + ++rounds);
      g.SendToClient(r.client,
                     g.Frame("Role.Train_skeleton", "{'blood_temp':" + v + ",'skeleton_temp':" + v +
                                                        ",'meridians_temp':" + v + "}"));
    });
  }
  // Presses a button once the running handler is back in its wait.
  void PressDuringTheWait(const char* button) {
    QTimer::singleShot(0, &window, [this, button] { Click(button); });
  }
  QString Caption(const char* button) const { return Find<QPushButton>(button)->text(); }
  bool Logged(const char* text) const {
    return window.LogBox()->toPlainText().contains(QString::fromUtf8(text));
  }
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& r : g.server.requests()) n += r.Key().starts_with(prefix) ? 1 : 0;
    return n;
  }

  int rounds = 0;
  // Runs as the training's look at the skeleton arrives, before its answer.
  std::function<void(FakeGameServer&, const ReceivedRequest&)> before_skeleton;
};

std::vector<uint8_t> DrawnSoul(const FakeGameServer& server) {
  return server.Frame("Sword_soul.Draw",
                      "{'pos':5,'fragment_num':0,'box_state':1,'sword_soul_id':101}");
}

TEST(CopperTools, ATrainingPressWhileADrawWaitsIsRefusedAndTheDrawKeepsItsAnswer) {
  ToolsGame t;
  ASSERT_TRUE(t.Ready());
  // Five rounds' budget: a training run inside the draw's wait would outlast it.
  t.Find<QLineEdit>("培养_费用框")->setText(QStringLiteral("5000"));
  // The training is pressed while the draw waits. The draw's answer comes as a training's
  // first request would arrive, so that the training's answers follow it into the shared
  // slot; with no training it comes a second later.
  t.g.server.On("Sword_soul.Draw", [&t](FakeGameServer& server, const ReceivedRequest&) {
    t.PressDuringTheWait("培养_开始按钮");
    server.SendLater(1000, DrawnSoul(server));
  });
  t.before_skeleton = [](FakeGameServer& server, const ReceivedRequest& r) {
    server.SendToClient(r.client, DrawnSoul(server));
  };
  t.Click("拔剑_开始按钮");
  EXPECT_EQ(t.Count("Role."), 0u);
  EXPECT_TRUE(t.Logged("[根骨培养]一键铜币拔剑进行中，请在拔剑结束后再培养"));
  EXPECT_EQ(t.Caption("培养_开始按钮"), QStringLiteral("开始培养"));
  // The paid-for soul is still fed to the target.
  EXPECT_EQ(t.Requests("Sword_soul.Draw").size(), 1u);
  ASSERT_EQ(t.Requests("Sword_soul.Move").size(), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(t.Requests("Sword_soul.Move")[0].fields, "from"), 5);
  EXPECT_TRUE(t.Logged("[剑心]不符合品质,被龙泉吞噬"));
  EXPECT_TRUE(t.Logged("[剑心]拔剑结束"));
  EXPECT_EQ(t.Caption("拔剑_开始按钮"), QStringLiteral("开始拔剑"));
  EXPECT_EQ(t.Session().run_state.pass_busy, 0);
}

TEST(CopperTools, ADrawPressWhileATrainingWaitsIsRefused) {
  ToolsGame t;
  ASSERT_TRUE(t.Ready());
  bool pressed = false;
  t.g.server.On("Role.Train_skeleton", [&](FakeGameServer&, const ReceivedRequest&) {
    if (pressed) return;
    pressed = true;
    t.PressDuringTheWait("拔剑_开始按钮");
  });
  t.Click("培养_开始按钮");
  EXPECT_TRUE(pressed);
  EXPECT_EQ(t.Count("Sword_soul."), 0u);
  EXPECT_TRUE(t.Logged("[剑心]一键铜币培养进行中，请在培养结束后再拔剑"));
  EXPECT_EQ(t.Caption("拔剑_开始按钮"), QStringLiteral("开始拔剑"));
  EXPECT_EQ(t.rounds, 2);
  EXPECT_EQ(t.Requests("Role.Save_skeleton").size(), 2u);
  EXPECT_TRUE(t.Logged("[根骨培养]培养结束"));
  EXPECT_EQ(t.Caption("培养_开始按钮"), QStringLiteral("开始培养"));
  EXPECT_EQ(t.Session().run_state.pass_busy, 0);
  EXPECT_EQ(t.Session().run_state.copper_training_busy, 0);
}

}  // namespace
}  // namespace ui
