#include "ui/toolbar_commands.h"

#include <gtest/gtest.h>

#include <QMainWindow>

#include "support/test_program.h"
#include "ui/road_controls.h"

namespace ui {
namespace {

TEST(StartStopCommand, RefusedUntilInGame) {
  struct Case {
    int state;
    const char* refusal;
  };
  const Case cases[] = {
      {0, "还未登录游戏呢！"}, {1, "正在登录游戏，请稍后！"}, {4, "游戏掉线了！"}};
  for (const Case& c : cases) {
    testing_support::TestProgram t;
    t.context().session->state = c.state;
    QAction button(QStringLiteral("开始挂机"));
    OnStartStopCommand(button);
    ASSERT_EQ(t.ui.boxes.size(), 1u) << c.state;
    EXPECT_EQ(t.ui.boxes[0].title, "提示");
    EXPECT_EQ(t.ui.boxes[0].text, c.refusal);
    EXPECT_EQ(t.ui.boxes[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(button.text(), QStringLiteral("开始挂机"));
    EXPECT_EQ(t.context().session->state, c.state);
  }
}

TEST(StartStopCommand, StartsAndStopsTheLoopThroughTheToolbar) {
  testing_support::TestProgram t;
  session::GameSession& s = *t.context().session;
  s.state = 2;
  s.timers.pass_countdown = 120;
  s.run_state.daily_helper_done = 1;
  QMainWindow window;
  window.addToolBar(BuildTopToolbar(window));
  QAction* button = TopToolbarItem(window, kStartStopItem);
  ASSERT_NE(button, nullptr);

  button->trigger();
  EXPECT_EQ(button->text(), QStringLiteral("停止挂机"));
  EXPECT_EQ(s.state, 3);
  EXPECT_EQ(s.timers.pass_countdown, 0);
  EXPECT_EQ(s.run_state.daily_helper_done, 0);
  EXPECT_NE(t.ui.LogText().find("[帐号]开始挂机"), std::string::npos);

  s.state = 4;  // stopping works in every state and leaves a lost link lost
  button->trigger();
  EXPECT_EQ(button->text(), QStringLiteral("开始挂机"));
  EXPECT_EQ(s.state, 4);
  s.state = 3;
  button->trigger();
  button->trigger();
  EXPECT_EQ(s.state, 2);
  EXPECT_NE(t.ui.LogText().find("[帐号]结束挂机"), std::string::npos);
  EXPECT_TRUE(t.ui.boxes.empty());
}

}  // namespace
}  // namespace ui
