/*
 * Tests the boss-key settings window, the hot key that hides and brings back the main window,
 * minimising to the tray and the close question. Each test runs against recording UI services that
 * log message boxes, questions, hot-key calls and tray state. BossKeyProgram gives every case a
 * logged-in session whose settings go to an ini file in the run directory. Its destructor deletes
 * any boss-key window still open and clears the window hooks, so cases run in a loop never see
 * each other's window or exit hook. Hot keys are checked through the calls recorded, the id kept
 * in the program globals and the keys written to the file.
 */
#include "ui/boss_key.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "support/test_program.h"
#include "ui/main_window.h"
#include "ui/window_hooks.h"

namespace ui {
namespace {

using testing_support::RecordingUiServices;

// A program with the main window, the recording UI, and an account's settings file.
struct BossKeyProgram {
  BossKeyProgram() {
    // The file does not exist until a setting is saved, and the cancel check relies on that.
    path = t.RunDir() / "JB_S12_10086.ini";
    Session().settings.settings_path = path.string();
    Session().player.nickname = "阿青";
    // A non-empty nickname and state 2 count as logged in.
    Session().state = 2;
  }
  ~BossKeyProgram() {
    // Takes ownership of the open window, if there is one, so it is deleted when the fixture ends.
    std::unique_ptr<BossKeyWindow> open(CurrentBossKeyWindow());
    // Clears hooks such as the end_program one that the close test sets.
    Hooks() = {};
  }
  session::GameSession& Session() { return *t.context().session; }
  BossKeyWindow& Open() {
    OpenBossKeyWindow(nullptr);
    return *CurrentBossKeyWindow();
  }
  template <class T>
  T* Find(const char* name) {
    return CurrentBossKeyWindow()->findChild<T*>(QString::fromUtf8(name));
  }
  std::string Read(const char* section, const char* key) {
    return platform::IniRead(path, section, key, "<none>");
  }
  std::vector<std::string> BoxTexts() const {
    // Every box must be an information box titled 提示; only the texts are returned for comparison.
    std::vector<std::string> texts;
    for (const auto& box : t.ui.boxes) {
      EXPECT_EQ(box.title, "提示");
      EXPECT_EQ(box.icon, platform::MessageIcon::Information);
      texts.push_back(box.text);
    }
    return texts;
  }

  testing_support::TestProgram t;
  std::filesystem::path path;
};

TEST(BossKeyWindow, ShowsTheStoredSettingsAndIsOpenedOnce) {
  BossKeyProgram p;
  p.Session().settings.hotkey = 3;
  p.Session().settings.hotkey_no_tray_icon = true;
  app::ProgramGlobals& g = p.t.context().globals;
  g.auto_exit = 1;
  g.auto_shutdown = 0;
  g.shutdown_time = 23;
  g.shutdown_forced = 1;
  BossKeyWindow& window = p.Open();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("设置老板键"));
  // Thirteen choices: index 0 for no key, then the function keys, so hotkey 3 shows F3.
  EXPECT_EQ(p.Find<QComboBox>("热键组合框")->count(), 13);
  EXPECT_EQ(p.Find<QComboBox>("热键组合框")->currentText(), QStringLiteral("F3"));
  EXPECT_TRUE(p.Find<QCheckBox>("图标选择框")->isChecked());
  EXPECT_TRUE(p.Find<QCheckBox>("自动关软件框")->isChecked());
  EXPECT_FALSE(p.Find<QCheckBox>("自动关机框")->isChecked());
  EXPECT_TRUE(p.Find<QCheckBox>("关机强制框")->isChecked());
  // One entry per hour, so shutdown_time 23 selects 23:00.
  EXPECT_EQ(p.Find<QComboBox>("关机时间框")->count(), 24);
  EXPECT_EQ(p.Find<QComboBox>("关机时间框")->currentText(), QStringLiteral("23:00"));
  // A second click shows the same window.
  OpenBossKeyWindow(nullptr);
  EXPECT_EQ(CurrentBossKeyWindow(), &window);
  // Cancel destroys it without saving.
  p.Find<QPushButton>("热键_取消按钮")->click();
  // The window deletes itself later, so pending deferred deletions are run before checking that it
  // is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CurrentBossKeyWindow(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(p.path));
}

TEST(BossKeyWindow, ApplyingTheHotKey) {
  struct Case {
    const char* name;
    const char* nickname;
    int held;  // the id held before, 0: none
    bool unregister_works;
    int next_id;  // the registration's id, 0: fails
    int index;
    bool no_tray;
    std::vector<std::string> boxes;
    std::vector<std::string> calls;
    int id_after;
    const char* key_written;  // "<none>": nothing written
  };
  // The registered code is 111 plus the index: index 5 registers 116 for F5, index 1 registers
  // 112, and index 12 registers 123.
  const Case cases[] = {
      {"F5, none held", "阿青", 0, true, 4, 5, true, {"设置热键成功！"}, {"register 116"}, 4, "5"},
      {"F1 over a held key",
       "阿青",
       2,
       true,
       4,
       1,
       false,
       {"设置热键成功！"},
       {"unregister 2", "register 112"},
       4,
       "1"},
      {"registration fails",
       "阿青",
       0,
       true,
       0,
       12,
       false,
       {"设置热键失败！"},
       {"register 123"},
       0,
       "12"},
      {"无 releases the held key",
       "阿青",
       2,
       true,
       4,
       0,
       false,
       {"原热键已撤销！"},
       {"unregister 2"},
       0,
       "0"},
      {"无 with none held only writes", "阿青", 0, true, 4, 0, false, {}, {}, 0, "0"},
      {"held key cannot be released",
       "阿青",
       2,
       false,
       4,
       5,
       false,
       {"原热键撤销失败！"},
       {"unregister 2"},
       2,
       "<none>"},
      {"not logged in", "", 0, true, 4, 5, false, {"未登录游戏，无法设置热键！"}, {}, 0, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BossKeyProgram p;
    RecordingUiServices& ui = p.t.ui;
    p.Session().player.nickname = c.nickname;
    // The fake records a held key as registered, so unregistering it can be checked.
    if (c.held != 0) ui.held_hot_keys[c.held] = 120;
    p.t.context().globals.hotkey_id = c.held;
    ui.unregister_works = c.unregister_works;
    ui.next_hot_key_id = c.next_id;
    p.Open();
    p.Find<QComboBox>("热键组合框")->setCurrentIndex(c.index);
    p.Find<QCheckBox>("图标选择框")->setChecked(c.no_tray);
    p.Find<QPushButton>("热键_确定按钮")->click();
    EXPECT_EQ(p.BoxTexts(), c.boxes);
    EXPECT_EQ(ui.hot_key_calls, c.calls);
    // A failed registration leaves id 0 but still writes the key; a key that could not be released
    // keeps id 2 and writes nothing.
    EXPECT_EQ(p.t.context().globals.hotkey_id, c.id_after);
    EXPECT_EQ(p.Read("热键", "KEY"), c.key_written);
    const bool written = std::string(c.key_written) != "<none>";
    // The 图标 entry is written as 真 or 假 only when KEY was written.
    EXPECT_EQ(p.Read("热键", "图标"), written ? (c.no_tray ? "真" : "假") : "<none>");
    if (written) {
      EXPECT_EQ(p.Session().settings.hotkey, c.index);
      EXPECT_EQ(p.Session().settings.hotkey_no_tray_icon, c.no_tray);
    }
    // Only a key that could not be released hides the group; the window stays open.
    EXPECT_EQ(p.Find<QGroupBox>("热键分组框")->isHidden(),
              std::string(c.name).find("cannot") != std::string::npos);
    EXPECT_NE(CurrentBossKeyWindow(), nullptr);
  }
}

TEST(BossKeyWindow, ShutdownSettingsGoToTheProgramAndTheFile) {
  BossKeyProgram p;
  p.t.context().globals.auto_exit = 1;
  p.Open();
  p.Find<QCheckBox>("自动关软件框")->setChecked(false);
  p.Find<QCheckBox>("自动关机框")->setChecked(true);
  p.Find<QCheckBox>("关机强制框")->setChecked(true);
  p.Find<QComboBox>("关机时间框")->setCurrentIndex(7);
  // Confirming the shutdown group copies the four controls into the globals and the 关机 section,
  // with index 7 becoming shutdown_time 7, and shows no box.
  p.Find<QPushButton>("关机_确定按钮")->click();
  const app::ProgramGlobals& g = p.t.context().globals;
  EXPECT_EQ(g.auto_exit, 0);
  EXPECT_EQ(g.auto_shutdown, 1);
  EXPECT_EQ(g.shutdown_time, 7);
  EXPECT_EQ(g.shutdown_forced, 1);
  const platform::IniDocument file = platform::IniDocument::Load(p.path);
  EXPECT_EQ(file.Read("关机", "自动关软件", ""), "假");
  EXPECT_EQ(file.Read("关机", "自动关机", ""), "真");
  EXPECT_EQ(file.Read("关机", "关机时间", ""), "7");
  EXPECT_EQ(file.Read("关机", "关机强制", ""), "真");
  EXPECT_TRUE(p.t.ui.boxes.empty());
  EXPECT_NE(CurrentBossKeyWindow(), nullptr);
}

TEST(BossKey, HidesAndShowsTheWindowWithTheTrayIcon) {
  struct Case {
    const char* name;
    const char* nickname;
    bool no_tray;
    std::optional<std::string> tip;  // the tray icon while hidden
  };
  const Case cases[] = {{"nickname as tip", "阿青", false, "阿青"},
                        {"not logged in", "", false, "未登录"},
                        {"图标 true: no icon", "阿青", true, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BossKeyProgram p;
    p.Session().player.nickname = c.nickname;
    p.Session().settings.hotkey_no_tray_icon = c.no_tray;
    MainWindow window;
    window.show();
    // The first call hides the window and shows a tray icon tipped with the nickname, or 未登录 when
    // there is none, unless hotkey_no_tray_icon is set.
    OnBossKeyHotkey(window);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(p.t.ui.tray_shown, c.tip.has_value());
    if (c.tip) {
      EXPECT_EQ(p.t.ui.tray_tip, *c.tip);
    }
    // The second call brings the window back, not minimised, and removes the icon.
    OnBossKeyHotkey(window);
    EXPECT_FALSE(window.isHidden());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(p.t.ui.tray_shown);
  }
}

TEST(BossKey, BringsAMinimisedWindowBack) {
  BossKeyProgram p;
  p.t.ui.tray_available = false;  // the window stays minimised, not hidden
  MainWindow window;
  window.show();
  window.setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(window.isMinimized());
  // With no tray, the hot key restores a minimised window to normal rather than hiding it.
  OnBossKeyHotkey(window);
  EXPECT_FALSE(window.isMinimized());
  EXPECT_FALSE(window.isHidden());
}

TEST(MinimiseToTray, HidesOnlyWhenSomethingCanBringTheWindowBack) {
  struct Case {
    const char* name;
    int state;
    bool no_tray;
    bool tray_available;
    int hotkey_id;
    std::optional<std::string> tip;
    bool hidden;
  };
  const Case cases[] = {
      {"before login: 未登录 whatever 图标 says", 0, true, true, 0, "未登录", true},
      {"logged in: nickname", 2, false, true, 0, "阿青", true},
      {"图标 true with a boss key", 3, true, true, 5, std::nullopt, true},
      {"图标 true and no boss key: stays minimised", 3, true, true, 0, std::nullopt, false},
      {"no tray on this desktop", 2, false, false, 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BossKeyProgram p;
    p.Session().state = c.state;
    p.Session().settings.hotkey_no_tray_icon = c.no_tray;
    p.t.ui.tray_available = c.tray_available;
    p.t.context().globals.hotkey_id = c.hotkey_id;
    MainWindow window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);  // the window's own state event
    // Before login the icon appears whatever hotkey_no_tray_icon says; with no icon, a nonzero
    // hotkey_id still lets the window hide, while hotkey_id 0 keeps it minimised.
    EXPECT_EQ(window.isHidden(), c.hidden);
    EXPECT_EQ(p.t.ui.tray_shown, c.tip.has_value());
    if (c.tip) {
      EXPECT_EQ(p.t.ui.tray_tip, *c.tip);
    }
    // A tray click: back, normal and without the icon.
    OnTrayIconEvent(window);
    EXPECT_FALSE(window.isHidden());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(p.t.ui.tray_shown);
  }
}

TEST(CloseQuestion, OkEndsTheProgramWithZeroAndCancelKeepsTheWindow) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    BossKeyProgram p;
    std::vector<int> ended;
    // Replaces the program's exit with a recorder of the exit code.
    Hooks().end_program = [&](int code) { ended.push_back(code); };
    p.t.ui.ok_answer = ok;
    MainWindow window;
    window.show();
    // close() returns whether the question was answered OK, and each close asks exactly once.
    EXPECT_EQ(window.close(), ok);
    ASSERT_EQ(p.t.ui.questions.size(), 1u);
    EXPECT_EQ(p.t.ui.questions[0].title, "退出");
    EXPECT_EQ(p.t.ui.questions[0].text, "确定要退出吗？");
    EXPECT_EQ(p.t.ui.questions[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(window.isVisible(), !ok);
    // OK hides the window and ends with code 0; Cancel leaves it shown and ends nothing.
    EXPECT_EQ(ended, ok ? std::vector<int>{0} : std::vector<int>{});
  }
}

}  // namespace
}  // namespace ui
