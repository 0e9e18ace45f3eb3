/*
 * Checks the main window's top toolbar and the platform UI services that act on it, using the
 * window fixture's program with a real MainWindow. The tests pin the toolbar layout, with
 * separators at even positions and captions at odd ones. They route service calls (start/stop
 * caption, relogin enabling, log label, combo filling) to the window's controls. They also follow
 * the start/stop icon through clicks and check that relogin tries again only after a lost link.
 */
#include "ui/road_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "platform/event_pump.h"
#include "support/test_program.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/window_fixture.h"

namespace ui {
namespace {

using RoadWindow = WindowProgram;

TEST(RoadControls, ToolbarHasItsButtonsAtTheirPlaces) {
  RoadWindow w;
  // Fourteen slots: separators at even indices and captions at odd ones. Index 14 is past the end
  // and must give null.
  const std::vector<std::string> captions = {"", "登录游戏", "", "重新登录", "", "开始挂机",
                                             "", "刷新信息", "", "保存设置", "", "老板键",
                                             "", "关于我们"};
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
    QAction* item = TopToolbarItem(w.window, i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->isSeparator(), i % 2 == 0) << i;
    EXPECT_EQ(item->text().toStdString(), captions[static_cast<size_t>(i)]) << i;
    // Only the relogin item starts disabled.
    EXPECT_EQ(item->isEnabled(), i != kReloginItem) << i;
  }
  EXPECT_EQ(TopToolbarItem(w.window, 14), nullptr);
}

TEST(RoadControls, ServicesReachTheWindowsControls) {
  RoadWindow w;
  platform::UiServices& ui = w.qt_ui;
  EXPECT_EQ(ui.StartStopCaption(), "开始挂机");
  // The service reads the caption from the action each time, so changing the action's text
  // directly changes what the service reports.
  TopToolbarItem(w.window, kStartStopItem)->setText(QStringLiteral("停止挂机"));
  EXPECT_EQ(ui.StartStopCaption(), "停止挂机");

  ui.SetReloginEnabled(true);
  EXPECT_TRUE(TopToolbarItem(w.window, kReloginItem)->isEnabled());
  ui.SetReloginEnabled(false);
  EXPECT_FALSE(TopToolbarItem(w.window, kReloginItem)->isEnabled());

  ui.SetLogLabel("S12.hero");
  EXPECT_EQ(w.window.LogLabel()->text(), QStringLiteral("S12.hero"));

  for (const char* name : kLoginSettingCombos) {
    auto* box = w.window.findChild<QComboBox*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr) << name;
    // A stale item with value 99 shows that FillComboBox clears the box before filling it: the
    // count must end at 3, not 4.
    box->addItem(QStringLiteral("旧"), 99);
    // Items are label/value pairs, and the last argument, 2, becomes the current index.
    ui.FillComboBox(name, {{"最高副本", 0}, {"城一", 11}, {"城二", 12}}, 2);
    ASSERT_EQ(box->count(), 3) << name;
    EXPECT_EQ(box->itemText(1), QStringLiteral("城一")) << name;
    EXPECT_EQ(box->itemData(1).toInt(), 11) << name;
    EXPECT_EQ(box->currentIndex(), 2) << name;
  }
  // A box the window lacks is no fault.
  ui.FillComboBox("没有这个框", {{"x", 1}}, 0);
}

// The picture an icon shows at the toolbar's size.
QImage Picture(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

TEST(RoadControls, TheStartStopButtonsPictureFollowsItsCaption) {
  RoadWindow w;
  w.Session().state = 2;
  QAction* button = TopToolbarItem(w.window, kStartStopItem);
  ASSERT_NE(button, nullptr);
  const QImage play = Picture(QApplication::style()->standardIcon(QStyle::SP_MediaPlay));
  const QImage stop = Picture(QApplication::style()->standardIcon(QStyle::SP_MediaStop));
  // Guards the comparisons below: if the style drew both icons alike, play and stop could not be
  // told apart.
  ASSERT_NE(play, stop);
  EXPECT_EQ(Picture(button->icon()), play);
  struct Step {
    const char* click;
    const char* caption;
    bool stop_sign;
  };
  // Twice round, so that a picture changed once and never back is seen.
  const Step steps[] = {{"开始挂机", "停止挂机", true},
                        {"停止挂机", "开始挂机", false},
                        {"开始挂机", "停止挂机", true},
                        {"停止挂机", "开始挂机", false}};
  for (const Step& step : steps) {
    // Each click must find an item whose caption was set by the previous step.
    ASSERT_TRUE(w.Click(step.click)) << step.click;
    EXPECT_EQ(button->text(), QString::fromUtf8(step.caption)) << step.click;
    EXPECT_EQ(Picture(button->icon()), step.stop_sign ? stop : play) << step.click;
  }
}

TEST(RoadControls, ReloginButtonLogsInAgainOnlyAfterALoss) {
  struct Case {
    const char* name;
    int state;
    bool tried;
  };
  // Case names: state 2 is in game and state 4 is a lost link.
  const Case cases[] = {{"in game", 2, false}, {"link lost", 4, true}};
  // In game the button refuses with its box; after a loss it tries.
  for (const Case& c : cases) {
    RoadWindow w;
    session::GameSession& s = *w.program.context().session;
    s.state = c.state;
    s.account.ServerURL = "";  // no page to fetch: the relogin fails at once
    QAction* relogin = TopToolbarItem(w.window, kReloginItem);
    // Enabled by hand so that trigger reaches the handler, because a disabled QAction ignores
    // trigger.
    relogin->setEnabled(true);
    relogin->trigger();
    const QString log = w.window.LogBox()->toPlainText();
    EXPECT_EQ(log.contains(QStringLiteral("[错误]重新登录失败,未获得信息")), c.tried) << c.name;
    // In game, the refusal shows a box and logs nothing. After a loss, the attempt is logged and
    // no box appears.
    EXPECT_EQ(w.qt_ui.boxes.empty(), c.tried) << c.name;
    // Neither path changes the session state or leaves the button disabled.
    EXPECT_EQ(s.state, c.state) << c.name;
    EXPECT_TRUE(relogin->isEnabled()) << c.name;
  }
}

}  // namespace
}  // namespace ui
