#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>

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

 private:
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
