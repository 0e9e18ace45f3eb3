#include "updater/download_worker.h"

#include <unistd.h>

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <system_error>

namespace updater {

namespace fs = std::filesystem;

namespace {

// A stalled transfer ends after this long without data.
constexpr int kTransferTimeoutMs = 30000;

QString Q(const std::string& text) { return QString::fromStdString(text); }

void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

DownloadWorker::DownloadWorker(fs::path run_dir, std::string running_name,
                               std::vector<DownloadJob> jobs, std::string user,
                               std::string password)
    : run_dir_(std::move(run_dir)),
      running_name_(std::move(running_name)),
      jobs_(std::move(jobs)),
      user_(std::move(user)),
      password_(std::move(password)) {}

DownloadWorker::~DownloadWorker() {
  // Normally stopped by Abort already; a transfer still running goes without a word.
  if (reply_ != nullptr) {
    reply_->disconnect(this);
    reply_->abort();
    delete reply_;
    reply_ = nullptr;
    if (file_.isOpen()) file_.close();
    RemoveQuietly(TempPath(run_dir_, jobs_[static_cast<size_t>(index_)]));
  }
}

fs::path DownloadWorker::TempPath(const fs::path& run_dir, const DownloadJob& job) {
  return run_dir / (job.target_name + ".TMP");
}

void DownloadWorker::Start() {
  manager_ = std::make_unique<QNetworkAccessManager>();
  connect(manager_.get(), &QNetworkAccessManager::authenticationRequired, this,
          [this](QNetworkReply*, QAuthenticator* auth) {
            // Offered once: a refused login is not tried again.
            if (user_.empty() || !auth->user().isEmpty()) return;
            auth->setUser(Q(user_));
            auth->setPassword(Q(password_));
          });
  StartNext();
}

void DownloadWorker::Abort() {
  aborted_ = true;
  if (reply_ != nullptr) {
    failure_ = QStringLiteral("已取消");
    reply_->abort();
  }
}

void DownloadWorker::StartNext() {
  ++index_;
  if (aborted_) return;
  if (index_ >= static_cast<int>(jobs_.size())) {
    emit AllFinished();
    return;
  }
  const DownloadJob& job = jobs_[static_cast<size_t>(index_)];
  emit FileStarted(index_);
  expected_ = job.expected_size > 0 ? job.expected_size : 0;
  written_ = 0;
  dropped_ = 0;
  failure_.clear();
  if (job.target_name == running_name_) {
    EndFile(QStringLiteral("不能替换正在运行的程序"));
    return;
  }
  const QUrl url(Q(job.url), QUrl::StrictMode);
  if (!url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    EndFile(QStringLiteral("下载地址无效"));
    return;
  }
  if (expected_ > kMaxDownloadBytes) {
    EndFile(QStringLiteral("文件过大"));
    return;
  }
  const fs::path temp = TempPath(run_dir_, job);
  RemoveQuietly(temp);
  file_.setFileName(Q(temp.string()));
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    EndFile(QStringLiteral("无法写入临时文件"));
    return;
  }
  QNetworkRequest request(url);
  request.setTransferTimeout(kTransferTimeoutMs);
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &DownloadWorker::OnMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &DownloadWorker::OnReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &DownloadWorker::OnReplyFinished);
}

void DownloadWorker::OnMetaData() {
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 300 && status < 400) return;  // a redirect being followed
  if (status < 200 || status >= 300) {
    // The reply ends with the server's error by itself; aborting it as well would have Qt
    // report a second error for the same reply.
    if (failure_.isEmpty()) failure_ = QStringLiteral("服务器回应 %1").arg(status);
    return;
  }
  QString problem;
  if (const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
      length.isValid()) {
    const qint64 announced = length.toLongLong();
    if (expected_ == 0 && announced > 0 && announced <= kMaxDownloadBytes) expected_ = announced;
    if (announced != expected_) problem = QStringLiteral("大小不符");
  }
  if (!problem.isEmpty() && failure_.isEmpty()) {
    failure_ = problem;
    reply_->abort();
  }
}

void DownloadWorker::OnReadyRead() {
  // An aborted reply is closed: nothing more to read.
  if (reply_ == nullptr || !reply_->isReadable()) return;
  const QByteArray chunk = reply_->readAll();
  if (!failure_.isEmpty()) {
    // An error page is dropped as it comes; only one past any download's bound is cut
    // off, as cutting one that has arrived whole draws Qt's warning of a second error.
    dropped_ += chunk.size();
    if (dropped_ > kMaxDownloadBytes) reply_->abort();
    return;
  }
  const int64_t limit = expected_ > 0 ? expected_ : kMaxDownloadBytes;
  if (written_ + chunk.size() > limit) {
    failure_ = QStringLiteral("大小不符");
    reply_->abort();
    return;
  }
  if (file_.write(chunk) != chunk.size()) {
    failure_ = QStringLiteral("无法写入临时文件");
    reply_->abort();
    return;
  }
  written_ += chunk.size();
  emit Progress(written_, expected_);
}

void DownloadWorker::OnReplyFinished() {
  QNetworkReply* reply = reply_;
  if (reply == nullptr) return;
  OnReadyRead();
  reply_ = nullptr;
  reply->deleteLater();
  QString problem = failure_;
  if (problem.isEmpty() && reply->error() != QNetworkReply::NoError) {
    problem = QStringLiteral("下载失败");
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (problem.isEmpty() && (status < 200 || status >= 300)) {
    problem = QStringLiteral("服务器回应 %1").arg(status);
  }
  if (problem.isEmpty() && (expected_ <= 0 || written_ != expected_)) {
    problem = QStringLiteral("大小不符");
  }
  if (problem.isEmpty()) problem = PutInPlace();
  EndFile(problem);
}

QString DownloadWorker::PutInPlace() {
  const DownloadJob& job = jobs_[static_cast<size_t>(index_)];
  const fs::path temp = TempPath(run_dir_, job);
  if (!file_.flush() || ::fsync(file_.handle()) != 0) return QStringLiteral("无法写入临时文件");
  file_.close();
  std::error_code ec;
  if (job.program) {
    fs::permissions(temp,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    if (ec) return QStringLiteral("无法设为可执行");
  }
  // One rename puts the new file in place whole; when it fails both copies stay.
  fs::rename(temp, run_dir_ / job.target_name, ec);
  if (ec) return QStringLiteral("替换失败，新文件留在 ") + Q(temp.filename().string());
  return {};
}

void DownloadWorker::EndFile(const QString& problem) {
  const DownloadJob& job = jobs_[static_cast<size_t>(index_)];
  if (file_.isOpen()) file_.close();
  const bool kept_for_user = problem.startsWith(QStringLiteral("替换失败"));
  if (!problem.isEmpty() && !kept_for_user) RemoveQuietly(TempPath(run_dir_, job));
  emit FileFinished(index_, problem.isEmpty(), problem);
  if (aborted_) return;
  // Queued, so that a reply's own signal has returned before the next one starts.
  QMetaObject::invokeMethod(this, &DownloadWorker::StartNext, Qt::QueuedConnection);
}

}  // namespace updater
