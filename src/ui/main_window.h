#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>
#include <memory>

#include "platform/clock.h"

namespace ui {

// The main window. Control names are the objectNames that settings and tests use.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  QTextEdit* LogBox() const { return log_box_; }
  QLabel* LogLabel() const { return log_label_; }
  QLabel* VersionLine() const { return version_line_; }

  void OnClearLogClicked();

  // 跑秒时钟: the one-second tick, from the window's start-up for the whole run.
  platform::ProgramTimer& RunSecondTimer() { return *run_second_timer_; }

 private:
  std::unique_ptr<platform::ProgramTimer> run_second_timer_;
  QTextEdit* log_box_ = nullptr;
  QLabel* log_label_ = nullptr;
  QPushButton* clear_button_ = nullptr;
  QLabel* version_line_ = nullptr;
};

// The start-up the window runs once it exists: caption and version, the program's
// paths and `Setting`, then the version line.
void OnMainWindowCreated(MainWindow& window);

// The status bar's version line from the program-wide records.
void ShowVersionStatus(MainWindow& window);

}  // namespace ui
