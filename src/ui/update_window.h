#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "updater/startup_check.h"

namespace Ui {
class UpdateWindowForm;
}

namespace updater {
class DownloadWorker;
}

namespace ui {

// The update window 检查更新: the start-up's exchange with the update service runs from its
// "created" event; when something is newer it shows the files and downloads them on a worker
// thread, whose progress and results arrive by signals.
class UpdateWindow final : public QDialog {
  Q_OBJECT

 public:
  // `running_path`: the running program's full path; its file name is the program's entry.
  UpdateWindow(QWidget* owner, std::filesystem::path run_dir, std::string running_path);
  ~UpdateWindow() override;

  // The "created" event: runs the exchange; true when the window is to stay open.
  bool OnUpdateWindowCreated();

  void OnUpdateNotesClicked();
  void OnStartUpdateClicked();
  void OnCancelUpdateClicked();
  void OnDeleteOldVersionClicked();
  void OnUpdateProgressTimer();

  // The yes/no question of a cancelled forced update; tests answer it themselves.
  std::function<bool(const QString&)> ask_yes_no;

  // Escape and the window's close button cancel as 取消更新 does.
  void reject() override;

  bool Downloading() const { return thread_ != nullptr; }

 private:
  void OnFileStarted(int index);
  void OnProgress(qint64 done, qint64 total);
  void OnFileFinished(int index, bool ok, const QString& problem);
  void OnAllFinished();
  // Stops the worker and waits for it; nothing it sent afterwards is looked at.
  void StopWorker();
  void Close();
  // 标签2 and the notes box, below the short window's edge.
  void ShowNotes(bool shown);
  void SetRowStatus(const std::string& name, const QString& status);
  QString Caption(const char* tail) const;

  std::unique_ptr<Ui::UpdateWindowForm> form_;
  std::filesystem::path run_dir_;
  std::string running_path_;
  std::string running_name_;
  updater::StartupCheck check_;
  std::unique_ptr<QThread> thread_;
  updater::DownloadWorker* worker_ = nullptr;  // deleted on its own thread when that ends
  QTimer progress_timer_;                      // 时钟1
  int generation_ = 0;                         // signals of a stopped worker are dropped
  qint64 done_ = 0;
  qint64 done_at_last_tick_ = 0;
  std::string new_program_name_;
  std::vector<std::string> failed_;
};

// Loads the update window modal over `owner` and returns once it is gone.
void ShowUpdateWindow(QWidget* owner);

}  // namespace ui
