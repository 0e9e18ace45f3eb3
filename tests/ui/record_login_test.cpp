/*
 * Drives the game login window's account-record tab end to end against the road fixture's fake web
 * and game servers. The RecordLogin fixture writes one saved login record to the login list file,
 * opens the window through the window hooks and double-clicks the record row. The tests then check
 * the request sent, the session state and log lines, and how the window is hidden and later
 * destroyed around the handler. They also cover the busy and error states of the record group,
 * settings coming back through a second login, and the prompt for an empty list. Message boxes are
 * recorded into a vector instead of shown, so nothing blocks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"
#include "ui/game_login_window.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"
#include "web/text_scramble.h"

namespace ui {
namespace {

// The real windows on top of the road's fake web and game servers.
struct RecordLogin {
  // Registers the main window with the UI services and routes the show-login hook to the real
  // window. It then writes one record under section _S12.10086, whose ServerURL points at the fake
  // web server's port and whose Cookies value is stored scrambled.
  RecordLogin() {
    window_ui.SetMainWindow(&main);
    Hooks().show_game_login_window = [this] { ShowGameLoginWindow(main); };
    const std::string path = f.t.context().globals.loginlist_path;
    platform::IniWrite(path, "_S12.10086", "UserID", "10086");
    platform::IniWrite(path, "_S12.10086", "ServerID", "S12");
    platform::IniWrite(path, "_S12.10086", "Time", "1700000000");
    platform::IniWrite(path, "_S12.10086", "Code", "c0de");
    platform::IniWrite(path, "_S12.10086", "ServerURL",
                       "127.0.0.1:" + std::to_string(f.web.port()) + "/game.php");
    platform::IniWrite(path, "_S12.10086", "Cookies", session::ScrambleText("kept=1"));
  }
  // Resetting the hooks keeps later code from calling, through the lambda that captured this, into
  // a main window that no longer exists.
  ~RecordLogin() { Hooks() = {}; }

  GameLoginWindow& Open() {
    Hooks().show_game_login_window();
    return *CurrentGameLoginWindow();
  }
  QTreeWidget* Records() {
    return CurrentGameLoginWindow()->findChild<QTreeWidget*>("帐号_记录列表框");
  }
  // Switches to the third tab first, since the records list is clicked at a position taken from
  // visualItemRect of row 0.
  void DoubleClickRecord() {
    CurrentGameLoginWindow()->findChild<QTabWidget*>("选择夹")->setCurrentIndex(2);
    QTreeWidget* list = Records();
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    // The first click of a double-click selects the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  }
  std::string Log() { return main.LogBox()->toPlainText().toStdString(); }

  session::RoadFixture f;
  struct Ui final : QtUiServices {
    // Only the message box is overridden. The text is recorded, and the title and icon are
    // dropped, so tests can assert on prompts without a modal loop.
    void ShowMessageBox(std::string_view, std::string_view text, platform::MessageIcon) override {
      boxes.emplace_back(text);
    }
    std::vector<std::string> boxes;
  } window_ui;
  // Installs the fake clock and this UI for the fixture's lifetime. Members are destroyed in
  // reverse order, so main goes first, and f and window_ui outlive the services object that points
  // at them.
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  MainWindow main;
};

TEST(RecordLogin, DoubleClickEntersTheGameAndTheWindowGoesAfterTheHandler) {
  RecordLogin r;
  session::PlayCharacter(r.f.game, session::Character{});
  r.f.ServePage();
  // A QPointer turns null once the window is deleted, which lets the test observe the deferred
  // destruction.
  QPointer<GameLoginWindow> window = &r.Open();
  ASSERT_EQ(r.Records()->topLevelItemCount(), 1);

  r.DoubleClickRecord();
  // The stored cookie went with the request; the entry ran on the record's values.
  ASSERT_EQ(r.f.web.RequestsTo("/game.php").size(), 1u);
  EXPECT_NE(r.f.web.RequestsTo("/game.php")[0].Cookie().find("kept=1"), std::string::npos);
  // 2 is the state the entry reaches once the game page has been read.
  EXPECT_EQ(r.f.Current()->state, 2);
  EXPECT_EQ(r.f.Current()->account.UserID, "10086");
  EXPECT_NE(r.Log().find("[系统]读入数据完成"), std::string::npos);
  EXPECT_EQ(r.main.LogLabel()->text().toStdString(), "S12.hero");
  // Hidden by the entry, destroyed only once the handler has returned.
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->isVisible());
  // After the handler the window is only hidden, with its deletion posted. Flushing DeferredDelete
  // events runs that deletion now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(CurrentGameLoginWindow(), nullptr);
}

TEST(RecordLogin, ExpiredRecordIsLoggedAndTheListIsUsableAgain) {
  RecordLogin r;
  // The fake server answers with the expired-login page, which must become an error line instead
  // of an entry into the game.
  r.f.web.Serve("/game.php", "<p>您的登录信息无效或者已过期</p>");
  GameLoginWindow& window = r.Open();
  r.DoubleClickRecord();
  EXPECT_NE(r.Log().find("[错误]登录信息无效或者已过期"), std::string::npos);
  auto* group = window.findChild<QGroupBox*>("帐号记录列表分组框");
  EXPECT_TRUE(group->isEnabled());
  EXPECT_EQ(group->title().toStdString(), "帐号管理");
  EXPECT_TRUE(window.isVisible());
  // No cookie or login ticket reaches the log.
  EXPECT_EQ(r.Log().find("kept=1"), std::string::npos);
  EXPECT_EQ(r.Log().find("c0de"), std::string::npos);
}

TEST(RecordLogin, WindowClosedWhileTheLoginWaitsOutlivesTheHandler) {
  RecordLogin r;
  QPointer<GameLoginWindow> window = &r.Open();
  bool busy_seen = false;
  // The handler runs while the login request is outstanding. It therefore sees the group in its
  // busy state and closes the window mid-request.
  r.f.web.On("/game.php", [&](const testing_support::WebRequestRecord&) {
    // The user closes the window while the request is on its way; the loop runs meanwhile.
    auto* group = window->findChild<QGroupBox*>("帐号记录列表分组框");
    busy_seen = !group->isEnabled() && group->title().toStdString() == "帐号管理-正在登录...";
    window->close();
    // Flushing deferred deletes inside the request shows that the window is not deleted while the
    // login handler is still running. The pointer is still live after the double-click returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A page with no game content, which the entry reports as 登录失败.
    return testing_support::WebAnswer{200, {}, "<html>maintenance</html>"};
  });
  r.DoubleClickRecord();
  EXPECT_TRUE(busy_seen);
  EXPECT_NE(r.Log().find("[错误]登录失败"), std::string::npos);
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

// The cross-server battlefield's two choices are kept with the account's settings: saved by
// 保存设置 and shown again by the next login, whatever the controls showed in between.
TEST(RecordLogin, BattlefieldChoicesSavedComeBackWithTheNextLogin) {
  RecordLogin r;
  session::PlayCharacter(r.f.game, session::Character{});
  r.f.ServePage();
  r.Open();
  r.DoubleClickRecord();
  ASSERT_EQ(r.f.Current()->state, 2);
  auto* mine = r.main.findChild<QComboBox*>(QStringLiteral("设置_跨服战场矿点框"));
  auto* attack = r.main.findChild<QCheckBox*>(QStringLiteral("设置_跨服战场主动PK框"));
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(mine->currentIndex(), 0);
  EXPECT_FALSE(attack->isChecked());
  // Index 3 is expected to read back as 右上矿位, and the tick is saved as 真.
  mine->setCurrentIndex(3);
  attack->setChecked(true);
  QAction* save = TopToolbarItem(r.main, 9);
  ASSERT_EQ(save->text(), QStringLiteral("保存设置"));
  save->trigger();
  ASSERT_FALSE(r.window_ui.boxes.empty());
  EXPECT_EQ(r.window_ui.boxes.back(), "保存脚本设置完成！");
  const std::string path = r.f.Current()->settings.settings_path;
  EXPECT_EQ(platform::IniRead(path, "基本设置", "跨服战场矿点", ""), "3");
  EXPECT_EQ(platform::IniRead(path, "基本设置", "跨服战场主动PK", ""), "真");

  // The controls are reset, so only the reload from the file can bring the saved values back.
  mine->setCurrentIndex(0);
  attack->setChecked(false);
  // Deletes the first login window, hidden on entry, before a second one is opened.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  r.Open();
  r.DoubleClickRecord();
  ASSERT_EQ(r.f.Current()->state, 2);
  EXPECT_EQ(mine->currentText(), QStringLiteral("右上矿位"));
  EXPECT_TRUE(attack->isChecked());
  EXPECT_EQ(session::SettingInt(r.f.Current()->settings, "跨服战场矿点"), 3);
  EXPECT_TRUE(session::SettingBool(r.f.Current()->settings, "跨服战场主动PK"));
}

TEST(RecordLogin, DoubleClickWithoutARecordAsksForOne) {
  RecordLogin r;
  r.Open();
  r.Records()->clear();
  // (5,5) lies inside the empty viewport, so the double-click hits no row.
  QTest::mouseDClick(r.Records()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(r.window_ui.boxes, std::vector<std::string>{"请双击需要登录的帐号"});
  // The prompt is the only effect: no request reaches the fake web server.
  EXPECT_TRUE(r.f.web.requests().empty());
}

}  // namespace
}  // namespace ui
