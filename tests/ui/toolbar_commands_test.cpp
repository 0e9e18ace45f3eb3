/*
 * Tests the main window's top toolbar by finding its actions by caption and triggering them
 * against a test program whose session state each case sets. Refusals show up as one warning box
 * in the test program's recorded boxes and leave the state as it was. Commands that open windows
 * are observed through the window hooks, which ScopedHooks empties when each Toolbar goes. The
 * start/stop button is checked through a whole start, stop and restart cycle.
 */
#include "ui/toolbar_commands.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <string>
#include <vector>

#include "support/test_program.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"

namespace ui {
namespace {

// Empties the window hooks again when a test ends.
struct ScopedHooks {
  ~ScopedHooks() { Hooks() = {}; }
};

// A fresh window with the built toolbar; each case builds its own so boxes, runs and hooks never
// carry over between cases.
struct Toolbar {
  Toolbar() { window.addToolBar(BuildTopToolbar(window)); }
  QAction* Item(const char* caption) {
    // The toolbar is scanned over the first 14 slots; a slot may hold no action and yields null,
    // which is skipped.
    for (int i = 0; i < 14; ++i) {
      QAction* item = TopToolbarItem(window, i);
      if (item && item->text() == QString::fromUtf8(caption)) return item;
    }
    return nullptr;
  }
  void Trigger(const char* caption) {
    QAction* item = Item(caption);
    ASSERT_NE(item, nullptr) << caption;
    // A disabled QAction ignores trigger(), so the action is enabled first; refusals must then
    // come from the command's own state check, not from the enabled flag.
    item->setEnabled(true);
    item->trigger();
  }
  testing_support::TestProgram t;
  // Declared after the program and before the window, so on destruction the window goes first,
  // then the hooks are emptied, then the program.
  ScopedHooks hooks;
  QMainWindow window;
};

TEST(ToolbarCommands, StateDecidesRefusals) {
  struct Case {
    const char* command;
    int state;
    const char* refusal;  // empty: the command runs
  };
  const Case cases[] = {
      {"重新登录", 0, "游戏掉线了才能重新登录！"},
      {"重新登录", 1, "游戏掉线了才能重新登录！"},
      {"重新登录", 2, "游戏掉线了才能重新登录！"},
      {"重新登录", 3, "游戏掉线了才能重新登录！"},
      {"开始挂机", 0, "还未登录游戏呢！"},
      {"开始挂机", 1, "正在登录游戏，请稍后！"},
      {"开始挂机", 4, "游戏掉线了！"},
      {"刷新信息", 0, "还未登录游戏呢！"},
      {"刷新信息", 1, "还未登录完成游戏，请稍后！"},
      {"刷新信息", 4, "游戏掉线了！"},
      {"保存设置", 0, "还未登录游戏呢！"},
      {"保存设置", 1, "还未登录完成游戏，请稍后！"},
      {"保存设置", 4, "游戏掉线了！"},
      {"老板键", 0, "还未登录游戏呢！"},
      {"老板键", 1, "正在登录游戏，请稍后！"},
      {"老板键", 4, ""},
      {"老板键", 2, ""},
  };
  for (const Case& c : cases) {
    Toolbar bar;
    int boss_key_windows = 0;
    Hooks().open_boss_key_window = [&] { ++boss_key_windows; };
    // Only the state decides the outcome; 老板键 is refused in states 0 and 1 but runs in 2 and 4.
    bar.t.context().session->state = c.state;
    bar.Trigger(c.command);
    const std::string what = std::string(c.command) + " in state " + std::to_string(c.state);
    if (*c.refusal) {
      ASSERT_EQ(bar.t.ui.boxes.size(), 1u) << what;
      EXPECT_EQ(bar.t.ui.boxes[0].title, "提示") << what;
      EXPECT_EQ(bar.t.ui.boxes[0].text, c.refusal) << what;
      EXPECT_EQ(bar.t.ui.boxes[0].icon, platform::MessageIcon::Warning) << what;
      EXPECT_EQ(boss_key_windows, 0) << what;
      EXPECT_TRUE(bar.t.ui.runs.empty()) << what;
    } else {
      EXPECT_TRUE(bar.t.ui.boxes.empty()) << what;
      EXPECT_EQ(boss_key_windows, 1) << what;
    }
    // Neither a refusal nor the boss key changes the session state.
    EXPECT_EQ(bar.t.context().session->state, c.state) << what;
  }
}

TEST(ToolbarCommands, CommandsThatRunInEveryState) {
  for (int state : {0, 1, 2, 3, 4}) {
    Toolbar bar;
    int login_windows = 0;
    Hooks().show_game_login_window = [&] { ++login_windows; };
    bar.t.context().session->state = state;
    bar.Trigger("登录游戏");
    EXPECT_EQ(login_windows, 1) << state;
    bar.Trigger("关于我们");
    ASSERT_EQ(bar.t.ui.boxes.size(), 1u) << state;
    EXPECT_EQ(bar.t.ui.boxes[0].title, "关于我们");
    EXPECT_NE(bar.t.ui.boxes[0].text.find("辅助工具"), std::string::npos);
    EXPECT_EQ(bar.t.context().session->state, state);
  }
}

TEST(ToolbarCommands, UnknownCaptionDoesNothing) {
  Toolbar bar;
  bar.t.context().session->state = 2;
  QAction* item = bar.Item("刷新信息");
  ASSERT_NE(item, nullptr);
  // With its caption changed, the action matches no command, so triggering it must show no box and
  // run nothing even in state 2, where 刷新信息 would run.
  item->setText(QStringLiteral("刷新"));
  item->trigger();
  EXPECT_TRUE(bar.t.ui.boxes.empty());
  EXPECT_TRUE(bar.t.ui.runs.empty());
}

TEST(StartStopCommand, StartsTheFirstPassInsideTheClickAndStopsInEveryState) {
  Toolbar bar;
  session::GameSession& s = *bar.t.context().session;
  s.state = 2;
  s.timers.pass_countdown = 120;
  s.run_state.daily_helper_done = 1;
  std::vector<int> states_seen;
  Hooks().auto_play_timer = [&] { states_seen.push_back(s.state); };
  QAction* button = TopToolbarItem(bar.window, kStartStopItem);
  ASSERT_NE(button, nullptr);

  // Starting from state 2 moves the session to 3, zeroes the pass countdown and clears the daily
  // helper flag before the first pass runs.
  button->trigger();
  EXPECT_EQ(button->text(), QStringLiteral("停止挂机"));
  EXPECT_EQ(s.state, 3);
  EXPECT_EQ(s.timers.pass_countdown, 0);
  EXPECT_EQ(s.run_state.daily_helper_done, 0);
  EXPECT_EQ(states_seen, std::vector<int>{3});  // the pass ran inside the click, in state 3
  EXPECT_NE(bar.t.ui.LogText().find("[帐号]开始挂机"), std::string::npos);

  s.state = 4;  // stopping works in every state and leaves a lost link lost
  button->trigger();
  EXPECT_EQ(button->text(), QStringLiteral("开始挂机"));
  EXPECT_EQ(s.state, 4);
  s.state = 3;
  // The button reads 开始挂机 again, so this press starts from state 3 and runs a second pass; the
  // next press stops and takes 3 back to 2.
  button->trigger();
  button->trigger();
  EXPECT_EQ(s.state, 2);
  EXPECT_EQ(states_seen, (std::vector<int>{3, 3}));
  EXPECT_NE(bar.t.ui.LogText().find("[帐号]结束挂机"), std::string::npos);
  EXPECT_TRUE(bar.t.ui.boxes.empty());
}

}  // namespace
}  // namespace ui
