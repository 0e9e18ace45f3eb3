/*
 * Runs DownloadWorker on its own QThread against a FakeWebServer and checks which files end up on
 * disk. RunWorker wires the worker's signals to a receiver on the test thread. It pumps events
 * until AllFinished, a stop condition or ten seconds, and returns a WorkerRun holding what the
 * signals reported. Each test then compares that record, and the run folder's files, with what it
 * expects. QtWarnings installs a global Qt message handler for its lifetime, so warnings raised on
 * the worker's thread are collected too. Every test makes its own TestProgram, web server and run
 * folder.
 */
#include "updater/download_worker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_web_server.h"
#include "support/test_program.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so downloaded bytes compare exactly with what the server
// sent.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete before any
// worker starts.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Qt's warnings while it lives, from any thread: the network code warns on the worker's.
class QtWarnings {
 public:
  // Clears lines left by an earlier instance and keeps the previous handler to put back. The lines
  // are static because a message handler is a plain function pointer and can reach no object, so
  // only one instance should live at a time.
  QtWarnings() {
    std::lock_guard lock(Mutex());
    Lines().clear();
    previous_ = qInstallMessageHandler(&Handle);
  }
  ~QtWarnings() { qInstallMessageHandler(previous_); }
  // Returns a copy taken under the lock, since the worker's thread may still be appending.
  std::vector<std::string> Seen() const {
    std::lock_guard lock(Mutex());
    return Lines();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  // Keeps warnings, criticals and fatals; debug and info messages are dropped.
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::lock_guard lock(Mutex());
    Lines().push_back(text.toStdString());
  }
  QtMessageHandler previous_ = nullptr;
};

struct Finished {
  int index;
  bool ok;
  std::string problem;
};

// The worker on its own thread, as the window runs it, with the web double answering on
// this one; `stop_when` may abort it from here.
struct WorkerRun {
  // Job indices in the order FileStarted reported them.
  std::vector<int> started;
  std::vector<Finished> finished;
  // Set by AllFinished; stays false when the run was aborted or timed out.
  bool all = false;
  // The done count from the last Progress signal, or zero if none came.
  qint64 last_done = 0;
};

// The worker is created with new and deleted through deleteLater when the thread finishes. Start
// is connected to the thread's started signal, so it runs on the worker's thread rather than on
// this one.
WorkerRun RunWorker(const fs::path& dir, std::vector<DownloadJob> jobs,
                    const std::function<bool(const WorkerRun&)>& stop_when = {}) {
  WorkerRun run;
  QThread thread;
  auto* worker = new DownloadWorker(dir, "pellamy-vintari", std::move(jobs));
  worker->moveToThread(&thread);
  // The receiver lives on this thread, so the signal lambdas run queued here during processEvents,
  // and run is only touched from the test thread.
  QObject receiver;
  QObject::connect(&thread, &QThread::started, worker, &DownloadWorker::Start);
  QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
  QObject::connect(worker, &DownloadWorker::FileStarted, &receiver,
                   [&](int i) { run.started.push_back(i); });
  QObject::connect(worker, &DownloadWorker::Progress, &receiver,
                   [&](qint64 done, qint64) { run.last_done = done; });
  QObject::connect(worker, &DownloadWorker::FileFinished, &receiver,
                   [&](int i, bool ok, const QString& p) {
                     run.finished.push_back({i, ok, p.toStdString()});
                   });
  QObject::connect(worker, &DownloadWorker::AllFinished, &receiver, [&] { run.all = true; });
  thread.start();
  QElapsedTimer clock;
  clock.start();
  bool stopped = false;
  // Each pass delivers queued signals and lets the web double answer. The loop ends on
  // AllFinished, when the stop condition holds, or after ten seconds.
  while (!run.all && !stopped && clock.elapsed() < 10000) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
    if (stop_when && stop_when(run)) {
      // Blocks until Abort has run on the worker's thread, so the abort is complete before the
      // loop ends.
      QMetaObject::invokeMethod(worker, &DownloadWorker::Abort, Qt::BlockingQueuedConnection);
      stopped = true;
    }
  }
  // Waits for the thread to end, then delivers any signals it queued before quitting.
  thread.quit();
  thread.wait();
  QCoreApplication::processEvents();
  return run;
}

// A listed_size of zero is the case of a list that gives no size; an empty problem leaves the
// message unchecked.
struct DownloadCase {
  const char* name;
  testing_support::WebAnswer answer;
  int64_t listed_size;
  bool ok;
  std::string problem;
};

// A 404 fails even when its body has the listed 300 bytes, so the status is judged apart from the
// size. A listed size of 0 still accepts the 300-byte reply.
TEST(DownloadWorker, PutsAFileInPlaceOnlyAfterStatusAndSizeCheck) {
  const std::string good(300, 'n');
  const DownloadCase cases[] = {
      {"good", {200, {}, good}, 300, true, ""},
      {"size from the reply when the list gives none", {200, {}, good}, 0, true, ""},
      {"an error page of 150 bytes", {200, {}, std::string(150, 'e')}, 300, false, "大小不符"},
      {"a 404 of the right size", {404, {}, good}, 300, false, "服务器回应 404"},
      {"a 404 with a short page", {404, {}, "<h1>Not Found</h1>"}, 300, false, "服务器回应 404"},
      {"a 500 without a body", {500, {}, ""}, 300, false, "服务器回应 500"},
      {"a longer body", {200, {}, good + "x"}, 300, false, "大小不符"},
      {"no length anywhere",
       {200, {}, good, testing_support::WebAnswer::Hold::kNone, 0, true},
       0,
       false,
       "大小不符"},
      {"a reply cut short",
       {200,
        {{"Content-Length", "300"}},
        std::string(100, 'n'),
        testing_support::WebAnswer::Hold::kNone,
        0,
        true},
       300,
       false,
       ""},
  };
  for (const DownloadCase& c : cases) {
    // Each case gets a fresh program, server and folder, with an old sv.dll that a failure must
    // leave as it was.
    testing_support::TestProgram t;
    testing_support::FakeWebServer web;
    web.Serve("/f", c.answer);
    const fs::path dir = t.RunDir();
    Write(dir / "sv.dll", "old");
    const QtWarnings warnings;
    const WorkerRun run =
        RunWorker(dir, {{"sv.dll", web.Url("/f"), c.listed_size, false, "sv.dll"}});
    // Each reply is ended once: Qt says so when it is told of a second error for one.
    for (const std::string& line : warnings.Seen()) {
      EXPECT_EQ(line.find("must only be called once"), std::string::npos) << c.name << ": " << line;
    }
    ASSERT_TRUE(run.all) << c.name;
    ASSERT_EQ(run.finished.size(), 1u) << c.name;
    EXPECT_EQ(run.finished[0].ok, c.ok) << c.name;
    if (!c.problem.empty()) {
      EXPECT_EQ(run.finished[0].problem, c.problem) << c.name;
    }
    // On success the 300 new bytes replace sv.dll. On any failure the old content stays, and no
    // sv.dll.TMP is left behind.
    EXPECT_EQ(ReadAll(dir / "sv.dll"), c.ok ? good : "old") << c.name;
    EXPECT_FALSE(fs::exists(dir / "sv.dll.TMP")) << c.name;
  }
}

TEST(DownloadWorker, ALongErrorPageEndsAsTheServersErrorAndIsNeverWritten) {
  testing_support::TestProgram t;
  testing_support::FakeWebServer web;
  // Longer than any error page a server sends; it is dropped, never written.
  web.Serve("/f", {404, {}, std::string(size_t{3} << 20, 'e')});
  const fs::path dir = t.RunDir();
  Write(dir / "sv.dll", "old");
  const QtWarnings warnings;
  const WorkerRun run = RunWorker(dir, {{"sv.dll", web.Url("/f"), 300, false, "sv.dll"}});
  // The streamed front() is only evaluated when the expectation fails, that is, when the list is
  // not empty.
  EXPECT_TRUE(warnings.Seen().empty()) << warnings.Seen().front();
  ASSERT_TRUE(run.all);
  ASSERT_EQ(run.finished.size(), 1u);
  EXPECT_EQ(run.finished[0].problem, "服务器回应 404");
  // No progress was reported for the error body.
  EXPECT_EQ(run.last_done, 0);
  EXPECT_EQ(ReadAll(dir / "sv.dll"), "old");
  EXPECT_FALSE(fs::exists(dir / "sv.dll.TMP"));
}

TEST(DownloadWorker, AProgramFileLandsVersionedAndRunnableBesideTheRunningOne) {
  testing_support::TestProgram t;
  testing_support::FakeWebServer web;
  const std::string program(500, 'p');
  web.Serve("/p", program);
  web.Serve("/d", "data");
  const fs::path dir = t.RunDir();
  Write(dir / "pellamy-vintari", "running");
  const WorkerRun run = RunWorker(dir, {{"Main.exe", web.Url("/p"), 500, true, "Main-2.0.1"},
                                        {"a.ini", web.Url("/d"), 4, false, "a.ini"}});
  ASSERT_TRUE(run.all);
  EXPECT_EQ(run.started, (std::vector<int>{0, 1}));
  ASSERT_EQ(run.finished.size(), 2u);
  EXPECT_TRUE(run.finished[0].ok && run.finished[1].ok);
  EXPECT_EQ(ReadAll(dir / "Main-2.0.1"), program);
  // The job flagged true lands under its versioned target name with the owner's execute bit, while
  // the file named like the running program keeps its content.
  EXPECT_TRUE((fs::status(dir / "Main-2.0.1").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  EXPECT_EQ(ReadAll(dir / "pellamy-vintari"), "running");
  EXPECT_EQ(ReadAll(dir / "a.ini"), "data");
}

TEST(DownloadWorker, NeverReplacesTheRunningProgramOrWritesOutsideItsFiles) {
  testing_support::TestProgram t;
  testing_support::FakeWebServer web;
  web.Serve("/x", "evil");
  const fs::path dir = t.RunDir();
  Write(dir / "pellamy-vintari", "running");
  // The first job names the running program itself and the second a file URL. Both are refused
  // before any request reaches the server, as the empty request list shows.
  const WorkerRun run =
      RunWorker(dir, {{"pellamy-vintari", web.Url("/x"), 4, false, "pellamy-vintari"},
                      {"b.ini", "file:///etc/passwd", 4, false, "b.ini"}});
  ASSERT_EQ(run.finished.size(), 2u);
  EXPECT_EQ(run.finished[0].problem, "不能替换正在运行的程序");
  EXPECT_EQ(run.finished[1].problem, "下载地址无效");
  EXPECT_EQ(ReadAll(dir / "pellamy-vintari"), "running");
  EXPECT_FALSE(fs::exists(dir / "b.ini"));
  EXPECT_TRUE(web.requests().empty());
}

TEST(DownloadWorker, AFailedRenameKeepsBothCopiesAndSaysSo) {
  testing_support::TestProgram t;
  testing_support::FakeWebServer web;
  web.Serve("/f", "new!");
  const fs::path dir = t.RunDir();
  // A folder in the file's place cannot be renamed over.
  fs::create_directories(dir / "c.ini" / "inside");
  const WorkerRun run = RunWorker(dir, {{"c.ini", web.Url("/f"), 4, false, "c.ini"}});
  ASSERT_EQ(run.finished.size(), 1u);
  EXPECT_FALSE(run.finished[0].ok);
  // rfind at position 0 checks that the problem starts with 替换失败, whatever detail follows.
  EXPECT_EQ(run.finished[0].problem.rfind("替换失败", 0), 0u) << run.finished[0].problem;
  // The downloaded bytes stay in the temporary file beside the untouched folder.
  EXPECT_EQ(ReadAll(dir / "c.ini.TMP"), "new!");
  EXPECT_TRUE(fs::is_directory(dir / "c.ini" / "inside"));
}

TEST(DownloadWorker, AbortStopsTheTransferAndRemovesItsTemporaryFile) {
  testing_support::TestProgram t;
  testing_support::FakeWebServer web;
  // Hold::kSilent keeps the reply pending, so the stop condition, which fires once the server has
  // seen a request, aborts mid-transfer.
  web.Serve("/slow", {200,
                      {{"Content-Length", "1000"}},
                      std::string(1000, 's'),
                      testing_support::WebAnswer::Hold::kSilent});
  web.Serve("/next", "next");
  const fs::path dir = t.RunDir();
  Write(dir / "sv.dll", "old");
  const WorkerRun run = RunWorker(dir,
                                  {{"sv.dll", web.Url("/slow"), 1000, false, "sv.dll"},
                                   {"n.ini", web.Url("/next"), 4, false, "n.ini"}},
                                  [&](const WorkerRun&) { return !web.requests().empty(); });
  // Abort ends the whole run: AllFinished never comes, and the second job writes nothing.
  EXPECT_FALSE(run.all);
  ASSERT_EQ(run.finished.size(), 1u);
  EXPECT_EQ(run.finished[0].problem, "已取消");
  EXPECT_EQ(ReadAll(dir / "sv.dll"), "old");
  EXPECT_FALSE(fs::exists(dir / "sv.dll.TMP"));
  EXPECT_FALSE(fs::exists(dir / "n.ini"));
}

}  // namespace
}  // namespace updater
