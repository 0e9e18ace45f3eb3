/*
 * Runs the update dialog. The start-up check fills the server box, the notes and the file list,
 * and only a newer outcome keeps the dialog open for exec. Start builds one download job per
 * update entry against the chosen server base and runs a DownloadWorker on its own QThread. The
 * worker's signals drive the row statuses, the progress bar and a one-second speed timer, and a
 * generation counter drops signals from a stopped worker. When all files end, a downloaded new
 * program is started with "copy" and the running path, and this one ends.
 */
#include "ui/update_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>

#include "app/program_context.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "ui_update_window.h"
#include "updater/download_worker.h"
#include "updater/process_control.h"

namespace ui {

namespace {

// The window opens 240 high; showing the notes adds 210 and hiding them takes the 210 back.
constexpr int kShortHeight = 240;
constexpr int kNotesHeight = 210;

QString Q(const std::string& s) { return QString::fromStdString(s); }

enum Column { kNameColumn = 0, kSizeColumn = 1, kForcedColumn = 2, kStatusColumn = 3 };

// Shortest text with up to 13 significant digits.
QString NumberText(double value) {
  char buffer[64];
  // %.13g drops trailing zeros: 12.5 prints as "12.5" and 3.0 as "3".
  std::snprintf(buffer, sizeof buffer, "%.13g", value);
  return QString::fromLatin1(buffer);
}

}  // namespace

UpdateWindow::UpdateWindow(QWidget* owner, std::filesystem::path run_dir, std::string running_path)
    : QDialog(owner),
      form_(std::make_unique<Ui::UpdateWindowForm>()),
      run_dir_(std::move(run_dir)),
      running_path_(std::move(running_path)),
      running_name_(std::filesystem::path(running_path_).filename().string()) {
  form_->setupUi(this);
  progress_timer_.setObjectName(QStringLiteral("时钟1"));
  progress_timer_.setParent(this);
  ask_yes_no = [this](const QString& text) {
    return QMessageBox::question(this, QStringLiteral("提示"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  connect(form_->更新内容按钮, &QPushButton::clicked, this, &UpdateWindow::OnUpdateNotesClicked);
  connect(form_->开始更新按钮, &QPushButton::clicked, this, &UpdateWindow::OnStartUpdateClicked);
  connect(form_->取消更新按钮, &QPushButton::clicked, this, &UpdateWindow::OnCancelUpdateClicked);
  connect(form_->删除旧版框, &QCheckBox::clicked, this, &UpdateWindow::OnDeleteOldVersionClicked);
  connect(&progress_timer_, &QTimer::timeout, this, &UpdateWindow::OnUpdateProgressTimer);
  // The status column takes what the others leave; a text longer than that is read
  // whole in the cell's tooltip.
  QTreeWidget* list = form_->文件列表框;
  list->header()->setStretchLastSection(true);
  list->setColumnWidth(kNameColumn, 100);
  list->setColumnWidth(kSizeColumn, 46);
  list->setColumnWidth(kForcedColumn, 60);
  ShowNotes(false);
}

UpdateWindow::~UpdateWindow() { StopWorker(); }

QString UpdateWindow::Caption(const char* tail) const {
  return QStringLiteral("[") + Q(app::Program().globals.caption) + QStringLiteral("]") +
         QString::fromUtf8(tail);
}

bool UpdateWindow::OnUpdateWindowCreated() {
  app::ProgramGlobals& globals = app::Program().globals;
  setWindowTitle(Caption("检查更新"));
  resize(width(), kShortHeight);
  check_ = updater::RunStartupServiceCheck(
      globals, updater::ReadServiceSettings(globals.softset_path), running_name_);

  // The announcement is appended with a newline at the end of the owner's 公告框, and only when there
  // is an owner holding such a box.
  if (!check_.announcement.empty() && parentWidget() != nullptr) {
    if (auto* notice = parentWidget()->findChild<QTextEdit*>(QStringLiteral("公告框"))) {
      QTextCursor end(notice->document());
      end.movePosition(QTextCursor::End);
      end.insertText(Q(check_.announcement) + QStringLiteral("\n"));
    }
  }
  form_->服务器框->clear();
  for (const updater::UpdateServer& server : check_.servers) {
    form_->服务器框->addItem(Q(server.label));
  }
  // With no servers, currentIndex stays -1 and OnStartUpdateClicked refuses with 更新服务器错误.
  if (form_->服务器框->count() > 0) form_->服务器框->setCurrentIndex(0);
  // Here the notes button is enabled only when there are notes; the newer path below enables it in
  // any case.
  if (check_.notes && !check_.notes->empty()) {
    form_->更新内容按钮->setEnabled(true);
    form_->更新内容编辑框->setPlainText(Q(*check_.notes));
  }
  form_->文件列表框->clear();
  for (const updater::FileRow& row : check_.rows) {
    auto* item = new QTreeWidgetItem(form_->文件列表框);
    item->setText(kNameColumn, Q(row.name));
    item->setText(kSizeColumn, Q(row.size_text));
    item->setText(kForcedColumn, Q(row.forced_text));
  }

  // Any outcome but kNewer gives the cancel button the caption 确定 and returns false, so
  // ShowUpdateWindow never calls exec; only kNothingNewer also gets the up-to-date text.
  if (check_.outcome != updater::StartupCheck::Outcome::kNewer) {
    if (check_.outcome == updater::StartupCheck::Outcome::kNothingNewer) {
      form_->当前状态->setText(QStringLiteral("当前为最新文件，无需更新!"));
    }
    form_->取消更新按钮->setText(QStringLiteral("确定"));
    return false;
  }
  setWindowTitle(Caption("在线升级"));
  if (form_->更新内容按钮->text() == QStringLiteral("更新内容")) {
    form_->更新内容按钮->setText(QStringLiteral("隐藏内容"));
    resize(width(), height() + kNotesHeight);
    ShowNotes(true);
  }
  form_->开始更新按钮->setEnabled(true);
  form_->更新内容按钮->setEnabled(true);
  form_->当前状态->setText(QStringLiteral("请点击【开始更新】按钮进行更新"));
  return true;
}

void UpdateWindow::OnUpdateNotesClicked() {
  if (form_->更新内容按钮->text() == QStringLiteral("更新内容")) {
    form_->更新内容按钮->setText(QStringLiteral("隐藏内容"));
    resize(width(), height() + kNotesHeight);
    ShowNotes(true);
  } else {
    form_->更新内容按钮->setText(QStringLiteral("更新内容"));
    resize(width(), height() - kNotesHeight);
    ShowNotes(false);
  }
}

void UpdateWindow::ShowNotes(bool shown) {
  // The short window ends above the notes: shown there they would be cut at its edge.
  form_->标签2->setVisible(shown);
  form_->更新内容编辑框->setVisible(shown);
}

void UpdateWindow::OnStartUpdateClicked() {
  // A second click while a worker thread exists does nothing.
  if (thread_) return;
  setWindowTitle(Caption("正在升级"));
  form_->服务器框->setEnabled(false);
  form_->开始更新按钮->setEnabled(false);
  form_->开始更新按钮->setText(QStringLiteral("正在更新"));

  const int s = form_->服务器框->currentIndex();
  if (s < 0 || s >= static_cast<int>(check_.servers.size())) {
    platform::Ui().ShowMessageBox("提示", "更新服务器错误", platform::MessageIcon::Warning);
    return;
  }
  const std::string& base = check_.servers[static_cast<size_t>(s)].base;
  if (base.empty()) {
    platform::Ui().ShowMessageBox("提示", "未获得更新服务器地址", platform::MessageIcon::Warning);
    return;
  }
  form_->当前状态->setText(QStringLiteral("正在下载升级文件"));

  std::vector<updater::DownloadJob> jobs;
  for (const updater::UpdateEntry& entry : check_.update_list) {
    const bool program = updater::IsProgramFileName(entry.name);
    // The URL is the server base joined to the entry's download path. A program file is stored
    // under the name NewProgramFileName gives, and OnAllFinished later starts it; other files keep
    // their own names.
    jobs.push_back({entry.name, base + entry.download_path, entry.size, program,
                    program ? updater::NewProgramFileName(entry) : entry.name});
  }
  const updater::ServiceSettings settings =
      updater::ReadServiceSettings(app::Program().globals.softset_path);
  thread_ = std::make_unique<QThread>();
  worker_ = new updater::DownloadWorker(run_dir_, running_name_, std::move(jobs),
                                        settings.download_user, settings.download_password);
  worker_->moveToThread(thread_.get());
  connect(thread_.get(), &QThread::started, worker_, &updater::DownloadWorker::Start);
  // The worker is deleted by deleteLater when its thread finishes, so StopWorker only drops the
  // pointer.
  connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
  // Each lambda keeps the generation it was made with; once StopWorker bumps generation_, signals
  // from this worker that are already queued no longer reach the handlers.
  const int generation = ++generation_;
  connect(worker_, &updater::DownloadWorker::FileStarted, this, [this, generation](int index) {
    if (generation == generation_) OnFileStarted(index);
  });
  connect(worker_, &updater::DownloadWorker::Progress, this,
          [this, generation](qint64 done, qint64 total) {
            if (generation == generation_) OnProgress(done, total);
          });
  connect(worker_, &updater::DownloadWorker::FileFinished, this,
          [this, generation](int index, bool ok, const QString& problem) {
            if (generation == generation_) OnFileFinished(index, ok, problem);
          });
  connect(worker_, &updater::DownloadWorker::AllFinished, this, [this, generation] {
    if (generation == generation_) OnAllFinished();
  });
  thread_->start();
}

void UpdateWindow::OnFileStarted(int index) {
  const updater::UpdateEntry& entry = check_.update_list[static_cast<size_t>(index)];
  SetRowStatus(entry.name, QStringLiteral("更新中"));
  form_->当前状态->setText(QStringLiteral("正在下载升级文件:%1 - (%2/%3)")
                               .arg(Q(entry.name))
                               .arg(index + 1)
                               .arg(check_.update_list.size()));
  // An entry size of 0 still gives a maximum of 1, which keeps the bar out of the busy display Qt
  // uses for a maximum of 0.
  form_->当前进度->setMaximum(std::max(entry.size, 1));
  form_->当前进度->setValue(0);
  done_ = 0;
  done_at_last_tick_ = 0;
  progress_timer_.start(1000);
}

void UpdateWindow::OnProgress(qint64 done, qint64 total) {
  done_ = done;
  QProgressBar* bar = form_->当前进度;
  // A total above INT32_MAX does not fit the bar's int range, so the current maximum stays; the
  // value is clamped to the maximum in every case.
  if (total > 0 && total <= INT32_MAX && total != bar->maximum()) {
    bar->setMaximum(static_cast<int>(total));
  }
  bar->setValue(static_cast<int>(std::min<qint64>(done, bar->maximum())));
}

void UpdateWindow::OnUpdateProgressTimer() {
  // The timer fires once a second, so the bytes since the last tick are the rate: 153600 bytes
  // give 150 kb/s, and 1000 bytes give 0.98 kb/s after rounding to two decimals.
  const double per_second = static_cast<double>(done_ - done_at_last_tick_);
  done_at_last_tick_ = done_;
  form_->速度->setText(NumberText(std::round(per_second / 1024 * 100) / 100) +
                       QStringLiteral("kb/s"));
}

void UpdateWindow::OnFileFinished(int index, bool ok, const QString& problem) {
  const updater::UpdateEntry& entry = check_.update_list[static_cast<size_t>(index)];
  if (ok) {
    SetRowStatus(entry.name, QStringLiteral("已完成"));
    if (updater::IsProgramFileName(entry.name)) {
      new_program_name_ = updater::NewProgramFileName(entry);
    }
  } else {
    SetRowStatus(entry.name, QStringLiteral("失败:") + problem);
    failed_.push_back(entry.name + "（" + problem.toStdString() + "）");
  }
}

void UpdateWindow::OnAllFinished() {
  progress_timer_.stop();
  // Stopping first bumps the generation, so any signal still queued from the worker is ignored
  // while the boxes below are open.
  StopWorker();
  const size_t total = check_.update_list.size();
  if (failed_.empty()) {
    form_->当前状态->setText(QStringLiteral("下载完毕!"));
    platform::Ui().ShowMessageBox("提示", "下载完毕!", platform::MessageIcon::Information);
    form_->当前状态->setText(QStringLiteral("更新完毕"));
  } else {
    // A failure is never told as a finished download.
    const std::string count =
        std::to_string(failed_.size()) + "个文件下载失败（共" + std::to_string(total) + "个）";
    form_->当前状态->setText(Q(count + "!"));
    std::string text = count + "，原文件保留：";
    for (const std::string& name : failed_) text += "\r\n" + name;
    platform::Ui().ShowMessageBox("提示", text, platform::MessageIcon::Warning);
    form_->当前状态->setText(Q("更新未完成，" + count));
  }
  form_->取消更新按钮->setText(QStringLiteral("完成"));
  if (!new_program_name_.empty()) {
    const std::string program = (run_dir_ / new_program_name_).string();
    // The running program ends only once the new one runs.
    if (updater::Process().start_program(program, {"copy", running_path_})) {
      updater::Process().end_program(0);
      Close();
      return;
    }
    platform::Ui().ShowMessageBox("提示", "新版本程序无法启动：" + new_program_name_,
                                  platform::MessageIcon::Warning);
  }
  Close();
}

void UpdateWindow::OnCancelUpdateClicked() {
  // Without a forced update, the button (also captioned 确定 or 完成) simply closes. With one, a No
  // answer keeps the dialog and any download going, and a Yes ends the program.
  if (app::Program().globals.forced_update == 0) {
    Close();
    return;
  }
  if (!ask_yes_no(QStringLiteral("本次为强制更新，如取消将无法继续使用！\r\n如已在网上下载新版本，"
                                 "则可以取消本次在线更新！\r\n\r\n是否取消更新？"))) {
    return;
  }
  StopWorker();
  updater::Process().end_program(0);
  Close();
}

void UpdateWindow::reject() { OnCancelUpdateClicked(); }

void UpdateWindow::OnDeleteOldVersionClicked() {
  // Every click stores Yes or No under [DelOldFile] Open in the softset INI, taken from the box's
  // new state.
  platform::IniWrite(app::Program().globals.softset_path, "DelOldFile", "Open",
                     form_->删除旧版框->isChecked() ? "Yes" : "No");
}

void UpdateWindow::StopWorker() {
  if (!thread_) return;
  ++generation_;
  progress_timer_.stop();
  // Abort runs on the worker's thread and this call waits for it to return; quit and wait then let
  // the thread end, which also schedules the worker's deletion.
  QMetaObject::invokeMethod(worker_, &updater::DownloadWorker::Abort, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  thread_.reset();
  worker_ = nullptr;
}

void UpdateWindow::Close() {
  StopWorker();
  // done(Rejected) ends exec directly; going through reject() would ask the forced-update question
  // again.
  QDialog::done(QDialog::Rejected);
}

void UpdateWindow::SetRowStatus(const std::string& name, const QString& status) {
  QTreeWidget* list = form_->文件列表框;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    // Every row with a matching name gets the status, and the same text goes into the tooltip so
    // that a long failure reason can be read whole.
    if (item->text(kNameColumn) == Q(name)) {
      item->setText(kStatusColumn, status);
      item->setToolTip(kStatusColumn, status);
    }
  }
}

void ShowUpdateWindow(QWidget* owner) {
  UpdateWindow window(owner, app::Program().run_dir,
                      QCoreApplication::applicationFilePath().toStdString());
  // The dialog is shown only when the check found something newer; otherwise it is destroyed
  // unseen, and its destructor stops any worker.
  if (window.OnUpdateWindowCreated()) window.exec();
}

}  // namespace ui
