#include "main/program_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>

#include "link/router.h"
#include "ui/boss_key.h"
#include "ui/chat_room.h"
#include "ui/main_window.h"
#include "ui/window_hooks.h"

namespace {

// Closes the box on show, if any: the close question is answered OK, any other box is closed.
bool AnswerModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (box && box->windowTitle() == QStringLiteral("退出")) {
    box->button(QMessageBox::Ok)->click();
  } else {
    modal->close();
  }
  return true;
}

ui::MainWindow* TheMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<ui::MainWindow*>(w)) return window;
  }
  return nullptr;
}

TEST(ProgramStart, RunsUntilTheWindowClosesThenEndsWithZero) {
  QTemporaryDir dir;
  const std::filesystem::path run_dir = dir.path().toStdString();
  QString caption;
  bool handlers_installed = false;
  // Without sv.dll the start-up shows its message box first; the user closes
  // it, then the main window.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (AnswerModal()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<ui::MainWindow*>(w); window && window->isVisible()) {
        caption = window->windowTitle();
        handlers_installed =
            protocol::HasResponseHandler("Player") && protocol::HasResponseHandler("Notify");
        // Closed from the loop, not from this slot, so that the timer can answer the
        // close question while it is open.
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
      }
    }
  });
  closer.start(100);
  EXPECT_EQ(RunProgram(run_dir), 0);
  EXPECT_EQ(caption, QStringLiteral("Pellamy-Vintari"));
  EXPECT_TRUE(handlers_installed);
  EXPECT_TRUE(std::filesystem::is_directory(run_dir / "Setting"));
  // Nothing of the program outlives its run.
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(ProgramStart, SideWindowsClosingWhileTheMainWindowIsHiddenLeaveItRunning) {
  QTemporaryDir dir;
  const std::filesystem::path run_dir = dir.path().toStdString();
  int step = 0;
  bool hidden = false;
  bool running_after_chat_room = false;
  bool owned_by_main_window = false;
  bool running_after_boss_key_window = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (AnswerModal()) return;
    ui::MainWindow* window = TheMainWindow();
    if (!window) return;
    switch (step) {
      case 0:
        if (!window->isVisible()) return;  // still starting
        ui::Hooks().open_chat_room();
        ui::OnBossKeyHotkey(*window);
        hidden = window->isHidden();
        break;
      case 1:
        ASSERT_TRUE(ui::CurrentChatRoom());
        ui::CurrentChatRoom()->close();
        break;
      case 2:
        running_after_chat_room = true;
        ui::Hooks().open_boss_key_window();
        ASSERT_TRUE(ui::CurrentBossKeyWindow());
        owned_by_main_window = ui::CurrentBossKeyWindow()->parentWidget() == window &&
                               ui::CurrentBossKeyWindow()->isWindow();
        break;
      case 3:
        ui::CurrentBossKeyWindow()
            ->findChild<QPushButton*>(QStringLiteral("热键_取消按钮"))
            ->click();
        break;
      case 4:
        running_after_boss_key_window = ui::CurrentBossKeyWindow() == nullptr;
        // The one way out: the window back, closed, and the question answered.
        ui::OnBossKeyHotkey(*window);
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        break;
      default:
        return;
    }
    ++step;
  });
  driver.start(100);
  EXPECT_EQ(RunProgram(run_dir), 0);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(running_after_chat_room);
  EXPECT_TRUE(owned_by_main_window);
  EXPECT_TRUE(running_after_boss_key_window);
  EXPECT_EQ(step, 5);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

}  // namespace
