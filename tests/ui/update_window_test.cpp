/*
 * Drives the update window against a fake update service and a fake web server, offscreen. The
 * fixture writes the service's address and keys into a settings file, and List makes the service
 * answer with a file list whose rows point at paths on the web server's /files/. Each test builds
 * the window, calls OnUpdateWindowCreated to run the check, then downloads by pressing the start
 * button and pumping events until Downloading() turns false. Starting and ending programs go
 * through a recording process control, so a test reads what would have been launched from
 * process_calls. The last test runs the check inside the main window's start-up through the
 * update_check hook.
 */
#include "ui/update_window.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "support/fake_update_service.h"
#include "support/fake_web_server.h"
#include "ui/readable_checks.h"
#include "ui/shots.h"
#include "ui/window_fixture.h"
#include "ui/window_hooks.h"
#include "updater/process_control.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::string bytes;
  platform::ReadFileBytes(path, bytes);
  return bytes;
}

std::string GameDataFile(const std::string& version) {
  // The data file is zlib-compressed JSON holding only the data version, so a test can put a real
  // data file of a given version on disk and on the server.
  const std::string plain = "{\"DBVer\":\"" + version + "\"}";
  // compressBound gives room for the worst case; the buffer is cut down afterwards to the size
  // compress reports.
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(plain.data()), plain.size());
  out.resize(size);
  return out;
}

// Every control shown lies inside the window, its labels' texts whole and its list's
// columns in view.
void ExpectNothingCut(const QWidget& window) {
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // Only direct children are checked, since a child's geometry is relative to its own parent and
    // would not compare with the window's rect.
    if (!w->isVisibleTo(&window) || w->parentWidget() != &window) continue;
    EXPECT_TRUE(window.rect().contains(w->geometry())) << Name(w) << " sticks out";
    if (auto* label = qobject_cast<const QLabel*>(w)) ExpectLabelFits(label);
    if (auto* list = qobject_cast<const QTreeWidget*>(w)) ExpectColumnsVisible(list);
  }
}

// The main window of a program whose update service is the double; starting and ending
// programs is recorded.
struct UpdateFixture : ::testing::Test {
  UpdateFixture() {
    qt_ui.SetMainWindow(&window);
    globals().caption = "Pellamy-Vintari";
    globals().version = "1.9.8";
    globals().game_id = "viz";
    globals().data_version = "20150301";
    // The settings file lives under the run directory, in a Setting folder.
    UseSoftSet(program.RunDir() / "Setting" / "SoftSet.ini");
  }
  app::ProgramGlobals& globals() { return program.context().globals; }
  void UseSoftSet(const fs::path& path) {
    // The folder is created first so the ini writes have a place to go.
    fs::create_directories(path.parent_path());
    globals().softset_path = path.string();
    platform::IniWrite(path, "UpdateService", "Address1", service.Url());
    platform::IniWrite(path, "UpdateService", "Key", keys.key);
    platform::IniWrite(path, "UpdateService", "Alphabet", keys.alphabet);
    platform::IniWrite(path, "UpdateService", "Sentinel", keys.sentinel);
  }
  // The service names these files, all on the double's /files/.
  void List(const std::string& rows, const std::string& must_update = "0") {
    // The updatefile value holds a server row, name$address, then one row per file separated by
    // CRLF. A row such as 0$sv.dll$20150302$400$/sv is fetched from the server's /files/sv and
    // expected to be 400 bytes, and its version 20150302 is newer than the fixture's data version
    // 20150301.
    service.Answer({{"MustUpdate", must_update},
                    {"msg", "新版 <b>到了</b>"},
                    {"updatefile", "主服务器$" + web.Url("/files") + "\r\n" + rows},
                    {"updateinfo", "UpdateInfo:修正若干问题UpdateInfo_End"}});
  }
  // This path is passed to the window as the running program and shows up as an argument when a
  // new program is started.
  std::string RunningPath() const { return (program.RunDir() / "pellamy-vintari").string(); }
  std::unique_ptr<UpdateWindow> MakeWindow() {
    auto w = std::make_unique<UpdateWindow>(&window, program.RunDir(), RunningPath());
    return w;
  }
  template <class T>
  static T* Find(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromUtf8(name));
  }
  static QString Status(UpdateWindow& w, int row) {
    // Column 3 of a row in the file list holds that file's download status.
    return Find<QTreeWidget>(w, "文件列表框")->topLevelItem(row)->text(3);
  }
  // Presses 开始更新 and waits until the downloads are over.
  void Download(UpdateWindow& w) {
    Find<QPushButton>(w, "开始更新按钮")->click();
    QElapsedTimer clock;
    clock.start();
    // Downloads finish through events, so the loop keeps processing them, sleeping 1 ms between
    // rounds and giving up after 10 seconds.
    while (w.Downloading() && clock.elapsed() < 10000) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    ASSERT_FALSE(w.Downloading());
  }

  testing_support::TestProgram program;
  // Wraps the program's clock, so it must be declared after the program.
  testing_support::PacedClock clock{program.clock};
  WindowUi qt_ui;
  // Installed before the window is built and removed only after the window is destroyed, by member
  // order.
  platform::ScopedServices services{{&clock, &qt_ui}};
  MainWindow window;
  testing_support::FakeWebServer web;
  testing_support::UpdateServiceKeys keys;
  testing_support::FakeUpdateService service{web, "/check", keys};
  std::vector<std::string> process_calls;
  // Ending records the exit code; starting records the path and each argument after a bar, and
  // reports success.
  updater::ScopedProcessControl process{
      {[this](int code) { process_calls.push_back("end " + std::to_string(code)); },
       [this](const std::string& path, const std::vector<std::string>& args) {
         std::string call = "start " + path;
         for (const std::string& arg : args) call += " | " + arg;
         process_calls.push_back(call);
         return true;
       }}};
};

TEST_F(UpdateFixture, NothingNewerClosesAtOnceAndTheAnnouncementIsPlainText) {
  // The listed version equals the current data version, so nothing is newer.
  List("0$sv.dll$20150301$10$/sv");
  auto w = MakeWindow();
  // With nothing to update the check returns false and the window never shows.
  EXPECT_FALSE(w->OnUpdateWindowCreated());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("[Pellamy-Vintari]检查更新"));
  EXPECT_EQ(Find<QLabel>(*w, "当前状态")->text(), QStringLiteral("当前为最新文件，无需更新!"));
  EXPECT_EQ(Find<QPushButton>(*w, "取消更新按钮")->text(), QStringLiteral("确定"));
  auto* notice = window.findChild<QTextEdit*>(QStringLiteral("公告框"));
  // The announcement's markup is shown as literal text, not rendered.
  EXPECT_EQ(notice->toPlainText(), QStringLiteral("新版 <b>到了</b>\n"));
  EXPECT_EQ(globals().latest_data_version, "20150301");
  EXPECT_TRUE(process_calls.empty());
}

TEST_F(UpdateFixture, NoServiceAddressSkipsTheCheckAndTheLatestVersionStaysUnknown) {
  // With an empty service address the service is never asked.
  platform::IniWrite(globals().softset_path, "UpdateService", "Address1", "");
  auto w = MakeWindow();
  EXPECT_FALSE(w->OnUpdateWindowCreated());
  EXPECT_TRUE(service.checks().empty());
  EXPECT_NE(app::VersionStatusText(globals(), "68").find("最新:未知"), std::string::npos);
}

TEST_F(UpdateFixture, ANewerDataFileIsListedDownloadedAndPutInPlace) {
  fs::create_directories(program.RunDir());
  platform::WriteFileAtomically(program.RunDir() / "sv.dll", "old data");
  const std::string fresh(400, 'd');
  web.Serve("/files/sv", fresh);
  List("0$sv.dll$20150302$400$/sv");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("[Pellamy-Vintari]在线升级"));
  // With the update notes shown the window is 450 pixels high.
  EXPECT_EQ(w->height(), 450);
  EXPECT_EQ(Find<QPushButton>(*w, "更新内容按钮")->text(), QStringLiteral("隐藏内容"));
  EXPECT_EQ(Find<QComboBox>(*w, "服务器框")->currentText(), QStringLiteral("主服务器"));
  auto* list = Find<QTreeWidget>(*w, "文件列表框");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("sv.dll"));
  // Sizes are listed in bytes with a B suffix.
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("400B"));
  // The notes are the text between the UpdateInfo: and UpdateInfo_End markers of the service's
  // answer.
  EXPECT_EQ(Find<QPlainTextEdit>(*w, "更新内容编辑框")->toPlainText(),
            QStringLiteral("修正若干问题"));
  EXPECT_TRUE(Find<QPushButton>(*w, "开始更新按钮")->isEnabled());

  Download(*w);
  EXPECT_EQ(FileBytes(program.RunDir() / "sv.dll"), fresh);
  EXPECT_EQ(Status(*w, 0), QStringLiteral("已完成"));
  EXPECT_EQ(Find<QProgressBar>(*w, "当前进度")->value(), 400);
  EXPECT_EQ(qt_ui.boxes, std::vector<std::string>{"提示|下载完毕!"});
  EXPECT_EQ(Find<QLabel>(*w, "当前状态")->text(), QStringLiteral("更新完毕"));
  SaveShot(*w, "update-window-done.png");
  EXPECT_EQ(Find<QPushButton>(*w, "取消更新按钮")->text(), QStringLiteral("完成"));
  EXPECT_TRUE(process_calls.empty());
}

TEST_F(UpdateFixture, DownloadsThatFailedAreCountedNeverToldAsFinished) {
  platform::WriteFileAtomically(program.RunDir() / "sv.dll", "old data");
  // Each row fails differently: a 404, a body of 150 bytes where 400 were listed, and a 500.
  web.Serve("/files/main", {404, {}, "<h1>Not Found</h1>"});
  web.Serve("/files/sv", std::string(150, 'e'));
  web.Serve("/files/ini", {500, {}, ""});
  List("0$Main.exe$2.0.1$600$/main\r\n0$sv.dll$20150302$400$/sv\r\n0$server.ini$1.0.10$300$/ini");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  w->show();
  Download(*w);

  ASSERT_EQ(qt_ui.boxes.size(), 1u);
  const std::string& box = qt_ui.boxes[0];
  EXPECT_EQ(box.find("下载完毕"), std::string::npos) << box;
  // rfind from position 0 checks that the box starts with the failure count and the total.
  EXPECT_EQ(box.rfind("提示|3个文件下载失败（共3个）", 0), 0u) << box;
  for (const char* failure :
       {"Main.exe（服务器回应 404）", "sv.dll（大小不符）", "server.ini（服务器回应 500）"}) {
    EXPECT_NE(box.find(failure), std::string::npos) << failure << " in " << box;
  }
  const QString status = Find<QLabel>(*w, "当前状态")->text();
  EXPECT_FALSE(status.contains(QStringLiteral("完毕"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("3个文件下载失败"))) << status.toStdString();
  // A file whose download failed keeps its old contents.
  EXPECT_EQ(FileBytes(program.RunDir() / "sv.dll"), "old data");
  EXPECT_TRUE(process_calls.empty());

  // Each row's status reads whole, in its cell or in the cell's tooltip.
  auto* list = Find<QTreeWidget>(*w, "文件列表框");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  for (int row = 0; row < 3; ++row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    EXPECT_TRUE(item->text(3).startsWith(QStringLiteral("失败:"))) << item->text(3).toStdString();
    // The tooltip carries the same text, so a status too long for its cell can still be read
    // whole.
    EXPECT_EQ(item->toolTip(3), item->text(3));
  }
  ExpectColumnsVisible(list);
  SaveShot(*w, "update-window-failed.png");
}

TEST_F(UpdateFixture, HiddenNotesLeaveNothingCutAtTheShortWindowsEdge) {
  web.Serve("/files/sv", {404, {}, ""});
  List("0$sv.dll$20150302$400$/sv");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  w->show();
  auto* notes = Find<QPushButton>(*w, "更新内容按钮");
  auto* notes_box = Find<QPlainTextEdit>(*w, "更新内容编辑框");
  EXPECT_TRUE(notes_box->isVisibleTo(w.get()));
  ExpectNothingCut(*w);

  notes->click();
  ASSERT_EQ(notes->text(), QStringLiteral("更新内容"));
  // Hiding the notes shrinks the window from 450 to 240 pixels and hides the notes box and 标签2
  // with it.
  EXPECT_EQ(w->height(), 240);
  EXPECT_FALSE(notes_box->isVisibleTo(w.get()));
  EXPECT_FALSE(Find<QLabel>(*w, "标签2")->isVisibleTo(w.get()));
  ExpectNothingCut(*w);
  SaveShot(*w, "update-window-collapsed.png");
  // Also with a failure's text in the list and the status line.
  Download(*w);
  ExpectNothingCut(*w);

  notes->click();
  EXPECT_EQ(w->height(), 450);
  EXPECT_TRUE(notes_box->isVisibleTo(w.get()));
}

TEST_F(UpdateFixture, ACorruptDownloadIsRefusedAndTheOldFileKept) {
  platform::WriteFileAtomically(program.RunDir() / "sv.dll", "old data");
  // The body is far shorter than the listed 400 bytes, so the size check refuses it.
  web.Serve("/files/sv", "<html>busy</html>");
  List("0$sv.dll$20150302$400$/sv");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  Download(*w);
  EXPECT_EQ(FileBytes(program.RunDir() / "sv.dll"), "old data");
  // The download's temporary file next to the target is removed once it is refused.
  EXPECT_FALSE(fs::exists(program.RunDir() / "sv.dll.TMP"));
  EXPECT_EQ(Status(*w, 0), QStringLiteral("失败:大小不符"));
  ASSERT_EQ(qt_ui.boxes.size(), 1u);
  EXPECT_NE(qt_ui.boxes[0].find("sv.dll（大小不符）"), std::string::npos) << qt_ui.boxes[0];
}

TEST_F(UpdateFixture, ANewProgramIsStartedFirstAndOnlyThenThisOneEnds) {
  const std::string program_bytes(600, 'x');
  web.Serve("/files/main", program_bytes);
  List("0$Main.exe$2.0.1$600$/main");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  Download(*w);
  // A new program is saved beside the running one under its name stem and version, not over
  // Main.exe.
  const fs::path fresh = program.RunDir() / "Main-2.0.1";
  EXPECT_EQ(FileBytes(fresh), program_bytes);
  // The new program is started with copy and the running path before this program ends with code
  // 0.
  EXPECT_EQ(process_calls, (std::vector<std::string>{
                               "start " + fresh.string() + " | copy | " + RunningPath(), "end 0"}));
}

TEST_F(UpdateFixture, AProgramThatFailedItsCheckIsNeverStarted) {
  // 100 bytes against the listed 600 fail the size check, so the program is neither saved nor
  // started.
  web.Serve("/files/main", std::string(100, 'x'));
  List("0$Main.exe$2.0.1$600$/main");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  Download(*w);
  EXPECT_FALSE(fs::exists(program.RunDir() / "Main-2.0.1"));
  EXPECT_TRUE(process_calls.empty());
}

TEST_F(UpdateFixture, CancellingAForcedUpdateAsksFirst) {
  // The second argument makes the service answer MustUpdate as 1.
  List("1$sv.dll$20150302$400$/sv", "1");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  w->show();
  std::vector<QString> asked;
  bool answer = false;
  // The yes/no question is replaced so the test decides the answer; answering no keeps the window
  // open and nothing ends.
  w->ask_yes_no = [&](const QString& text) {
    asked.push_back(text);
    return answer;
  };
  Find<QPushButton>(*w, "取消更新按钮")->click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("本次为强制更新")));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(process_calls.empty());
  answer = true;
  Find<QPushButton>(*w, "取消更新按钮")->click();
  // Answering yes ends the program with code 0.
  EXPECT_EQ(process_calls, std::vector<std::string>{"end 0"});
}

TEST_F(UpdateFixture, CancelDuringADownloadStopsTheWorkerAndKeepsTheOldFile) {
  platform::WriteFileAtomically(program.RunDir() / "sv.dll", "old data");
  // The server holds this answer silently, so the download is still waiting when cancel is
  // pressed.
  web.Serve("/files/sv", {200,
                          {{"Content-Length", "400"}},
                          std::string(400, 'd'),
                          testing_support::WebAnswer::Hold::kSilent});
  List("0$sv.dll$20150302$400$/sv");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  w->show();
  Find<QPushButton>(*w, "开始更新按钮")->click();
  EXPECT_FALSE(Find<QPushButton>(*w, "开始更新按钮")->isEnabled());
  QElapsedTimer clock;
  clock.start();
  // Cancel is pressed only once the request has reached the server, waiting up to 5 seconds.
  while (web.RequestsTo("/files/sv").empty() && clock.elapsed() < 5000) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  Find<QPushButton>(*w, "取消更新按钮")->click();
  // Cancel stops the download before it returns: the window no longer downloads and is hidden.
  EXPECT_FALSE(w->Downloading());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(FileBytes(program.RunDir() / "sv.dll"), "old data");
  EXPECT_FALSE(fs::exists(program.RunDir() / "sv.dll.TMP"));
}

TEST_F(UpdateFixture, TheOldVersionBoxWritesSoftSet) {
  List("0$sv.dll$20150302$400$/sv");
  auto w = MakeWindow();
  ASSERT_TRUE(w->OnUpdateWindowCreated());
  auto* box = Find<QCheckBox>(*w, "删除旧版框");
  EXPECT_FALSE(box->isChecked());
  box->click();
  // Each click writes the box's state into the settings file as Yes or No.
  EXPECT_EQ(platform::IniRead(globals().softset_path, "DelOldFile", "Open"), "Yes");
  box->click();
  EXPECT_EQ(platform::IniRead(globals().softset_path, "DelOldFile", "Open"), "No");
}

TEST_F(UpdateFixture, StartUpRunsTheWindowBetweenTheTwoDataLoadsWithTimersArmed) {
  platform::WriteFileAtomically(program.RunDir() / "sv.dll", GameDataFile("20150301"));
  web.Serve("/files/sv", GameDataFile("20150302"));
  // The listed size is the real compressed size, so the size check passes.
  const int size = static_cast<int>(GameDataFile("20150302").size());
  List("0$sv.dll$20150302$" + std::to_string(size) + "$/sv");
  bool timers_armed = false;
  std::string data_version_seen;
  Hooks().update_check = [&] {
    // When the check runs, the main window's per-second and auto-play timers are already running.
    timers_armed = window.RunSecondTimer().IsActive() && window.AutoPlayTimer().IsActive();
    data_version_seen = globals().data_version;
    // The start-up's own settings file is where it looks for the service.
    UseSoftSet(globals().softset_path);
    UpdateWindow w(&window, program.RunDir(), RunningPath());
    if (!w.OnUpdateWindowCreated()) return;
    // The start button is pressed from the dialog's own event loop once exec begins; a 15 second
    // timer closes the dialog if the download never ends.
    QTimer::singleShot(0, &w, [&] { Find<QPushButton>(w, "开始更新按钮")->click(); });
    QTimer::singleShot(15000, &w, [&] { w.done(0); });
    w.exec();
  };
  OnMainWindowCreated(window);
  // The hook captures this test's locals, so it is cleared before they go.
  Hooks().update_check = nullptr;
  EXPECT_TRUE(timers_armed);
  // During the check the old data is still loaded; after the window closes the new data version is
  // in effect, so the data is loaded once before and once after.
  EXPECT_EQ(data_version_seen, "20150301");
  EXPECT_EQ(globals().latest_data_version, "20150302");
  EXPECT_EQ(globals().data_version, "20150302");
  EXPECT_EQ(service.checks().size(), 1u);
}

}  // namespace
}  // namespace ui
