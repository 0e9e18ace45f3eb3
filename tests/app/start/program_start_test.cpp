/*
 * Runs the whole program against a temporary run directory. A one-shot timer fires 200 ms into its
 * event loop, reads the main window's title and closes the window. The run must then return 0,
 * have made a Setting folder and leave no top-level widget.
 */
#include "app/start/program_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>

#include "ui/main_window.h"

namespace {

TEST(ProgramStart, RunsUntilTheWindowClosesThenEndsWithZero) {
  QTemporaryDir dir;
  const std::filesystem::path run_dir = dir.path().toStdString();
  QString caption;
  QTimer::singleShot(200, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<ui::MainWindow*>(w)) {
        caption = window->windowTitle();
        window->close();
      }
    }
  });
  EXPECT_EQ(RunProgram(run_dir), 0);
  EXPECT_EQ(caption, QStringLiteral("Pellamy-Vintari"));
  EXPECT_TRUE(std::filesystem::is_directory(run_dir / "Setting"));
  // Nothing of the program outlives its run.
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

}  // namespace
