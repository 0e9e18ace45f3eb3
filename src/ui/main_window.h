#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <memory>

#include "platform/clock.h"

namespace ui {

// The main window: its layout and its tab pages come from Designer files; control
// names are the objectNames that the settings binding and the tests use.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  QTextEdit* LogBox() const;
  QLabel* LogLabel() const;
  QLabel* VersionLine() const { return version_line_; }
  QTabWidget* Tabs() const;
  QPushButton* SkinButton() const;

  void OnClearLogClicked();

  // 跑秒时钟: the one-second tick.
  platform::ProgramTimer& RunSecondTimer() { return *run_second_timer_; }
  // 挂机时钟: the auto-play timer.
  platform::ProgramTimer& AutoPlayTimer() { return *auto_play_timer_; }
  // 五分时钟: the five-minute timer.
  platform::ProgramTimer& FiveMinuteTimer() { return *five_minute_timer_; }
  // 广告滚动时钟: moves the ad text; off until there is one.
  platform::ProgramTimer& AdScrollTimer() { return *ad_scroll_timer_; }

  // Starts the timers that run from the window's opening with their periods.
  void StartTimers();

  // The ad scroller's index of the text on show, from 1; 0 before the first.
  int& AdIndex() { return ad_index_; }

 protected:
  // Minimising goes to the tray; closing asks first.
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Forms;
  std::unique_ptr<Forms> forms_;
  QLabel* version_line_ = nullptr;
  std::unique_ptr<platform::ProgramTimer> run_second_timer_;
  std::unique_ptr<platform::ProgramTimer> auto_play_timer_;
  std::unique_ptr<platform::ProgramTimer> five_minute_timer_;
  std::unique_ptr<platform::ProgramTimer> ad_scroll_timer_;
  int ad_index_ = 0;
};

// The start-up the window runs once it exists, in this order: caption, version,
// game id and computer name, `Setting` and the program's paths, the default data
// files, the script version, the skin, the User-Agent, the account list and ad
// texts emptied, the protocol definition and game data, the update check, the
// game data again, the version line, and the removal of older program files when
// SoftSet.ini asks for it. The timers run from its start.
void OnMainWindowCreated(MainWindow& window);

// The status bar's version line from the program-wide records; shows the ad frame
// and starts its scroller when there are ad texts, else hides and stops them.
void ShowVersionStatus(MainWindow& window);

// One event of 广告滚动时钟.
void OnAdScrollTimer(MainWindow& window);

}  // namespace ui
