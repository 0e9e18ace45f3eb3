#include "main/program_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>

#include "link/router.h"
#include "ui/main_window.h"

namespace {

TEST(ProgramStart, RunsUntilTheWindowClosesThenEndsWithZero) {
  QTemporaryDir dir;
  const std::filesystem::path run_dir = dir.path().toStdString();
  QString caption;
  bool handlers_installed = false;
  // Without sv.dll the start-up shows its message box first; the user closes
  // it, then the main window.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // The close question is answered OK; any other box is closed.
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box && box->windowTitle() == QStringLiteral("退出")) {
        box->button(QMessageBox::Ok)->click();
      } else {
        modal->close();
      }
      return;
    }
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

}  // namespace
