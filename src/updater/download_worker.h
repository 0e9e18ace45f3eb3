#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace updater {

// No download may grow past this, whatever a peer claims.
inline constexpr int64_t kMaxDownloadBytes = int64_t{512} << 20;

// One file to fetch.
struct DownloadJob {
  std::string name;           // the listed name
  std::string url;            // the server's base address and the download path
  int64_t expected_size = 0;  // the listed size; 0 or less: the reply's own length
  bool program = false;       // a program file: it lands under `target_name`, runnable
  std::string target_name;    // the file name it replaces or becomes
};

// Fetches the jobs one after another into temporary files in the program folder and puts
// each in place once it passed its checks: HTTP 2xx and exactly the expected size. A file
// that fails leaves the old one untouched. Lives on a worker thread of its own; it reaches
// the window only through its signals.
class DownloadWorker final : public QObject {
  Q_OBJECT

 public:
  DownloadWorker(std::filesystem::path run_dir, std::string running_name,
                 std::vector<DownloadJob> jobs, std::string user = {}, std::string password = {});
  ~DownloadWorker() override;

  // The temporary file of a job: its target name followed by ".TMP".
  static std::filesystem::path TempPath(const std::filesystem::path& run_dir,
                                        const DownloadJob& job);

 public slots:
  void Start();
  // Stops the transfer in flight and removes its temporary file; no further file starts.
  void Abort();

 signals:
  void FileStarted(int index);
  void Progress(qint64 done, qint64 total);
  // `problem` is empty when the file is in place.
  void FileFinished(int index, bool ok, QString problem);
  void AllFinished();

 private:
  void StartNext();
  void OnMetaData();
  void OnReadyRead();
  void OnReplyFinished();
  // Ends the current file; `problem` empty means it is in place.
  void EndFile(const QString& problem);
  QString PutInPlace();

  std::filesystem::path run_dir_;
  std::string running_name_;
  std::vector<DownloadJob> jobs_;
  std::string user_;
  std::string password_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  QNetworkReply* reply_ = nullptr;
  QFile file_;
  int index_ = -1;
  int64_t expected_ = 0;
  int64_t written_ = 0;
  int64_t dropped_ = 0;  // bytes of an error page read and thrown away
  QString failure_;      // set while the current reply is being stopped for a reason
  bool aborted_ = false;
};

}  // namespace updater
