// The user's whole path through the real windows, offscreen: from the main window's toolbar
// through the game-login window and the portal's login script (with a captcha typed into the
// real captcha window) into the game on the fake game server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "browser/web_login_browsers.h"
#include "browser/web_login_view.h"
#include "login/captcha.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "support/fake_portal.h"
#include "ui/game_login_window.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/real_time_wait.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"
#include "web/text_scramble.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// The user in front of the captcha window: reads the code off the picture (its width in
// pixels), types it and presses 确定; closes the window when it shows no picture.
void TypeCodeIntoCaptchaWindow(std::vector<std::string>& typed) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (!dialog || !dialog->isVisible() ||
        dialog->windowTitle() != QStringLiteral("请输入验证码")) {
      continue;
    }
    auto* picture = dialog->findChild<QLabel*>(QStringLiteral("验证码图片框"));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("验证码框"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("确定按钮"));
    if (!picture || !edit || !ok) return;
    if (picture->pixmap().isNull()) {
      typed.push_back("closed");
      dialog->close();
      return;
    }
    const QString code = QString::number(picture->pixmap().width());
    typed.push_back(code.toStdString());
    QTest::keyClicks(edit, code);
    QTest::mouseClick(ok, Qt::LeftButton);
    return;
  }
}

struct UserPath {
  UserPath() {
    const app::ProgramGlobals& g = f.t.context().globals;
    testing_support::WritePortalScripts(g.server_ini_path, g.serverlist_path, portal.Root());
    window_ui.SetMainWindow(&main);
    Hooks().show_game_login_window = [this] { ShowGameLoginWindow(main); };
    session::PlayCharacter(f.game, session::Character{});
    login::ProgramCaptchaValues() = {};
  }
  ~UserPath() {
    Hooks() = {};
    login::ProgramCaptchaValues() = {};
  }

  // The toolbar button 登录游戏, as the user clicks it.
  GameLoginWindow& OpenLoginWindow() {
    for (int i = 0; i < 14; ++i) {
      QAction* item = TopToolbarItem(main, i);
      if (item && item->text() == QStringLiteral("登录游戏")) item->trigger();
    }
    GameLoginWindow* window = CurrentGameLoginWindow();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window && window->isVisible());
    return *window;
  }
  template <class T>
  T* Find(const char* name) {
    return CurrentGameLoginWindow()->findChild<T*>(QString::fromUtf8(name));
  }
  void AddAccount(const char* portal_name) {
    Find<QTabWidget>("选择夹")->setCurrentIndex(1);
    auto* portals = Find<QComboBox>("帐号_网站框");
    portals->setCurrentIndex(portals->findText(QString::fromUtf8(portal_name)));
    QTest::keyClicks(Find<QLineEdit>("帐号_区号框"), "3");
    Find<QLineEdit>("帐号_帐号框")->setText(QString::fromStdString(portal.web_account));
    Find<QLineEdit>("帐号_密码框")->setText(QString::fromStdString(portal.web_password));
    QTest::mouseClick(Find<QPushButton>("帐号_添加按钮"), Qt::LeftButton);
  }
  void DoubleClickRow(const char* list_name, int tab) {
    Find<QTabWidget>("选择夹")->setCurrentIndex(tab);
    auto* list = Find<QTreeWidget>(list_name);
    ASSERT_GT(list->topLevelItemCount(), 0);
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    // The first click of a double-click selects the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  }
  std::string Log() const { return main.LogBox()->toPlainText().toStdString(); }
  int LogCount(const std::string& line) const {
    const std::string log = Log();
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  std::string GameUrl() const { return "127.0.0.1:" + std::to_string(f.web.port()) + "/game.php"; }
  fs::path UserIni() { return f.t.context().globals.user_ini_path; }
  // Lets the deletions that wait for the event loop happen, as after a handler.
  static void ReturnToEventLoop() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  session::RoadFixture f;
  testing_support::FakePortal portal{f.web, f.Page()};
  struct Ui final : QtUiServices {
    void ShowMessageBox(std::string_view, std::string_view text, platform::MessageIcon) override {
      boxes.emplace_back(text);
    }
    void SetCaptchaPicture(const std::vector<uint8_t>& jpeg) override {
      QtUiServices::SetCaptchaPicture(jpeg);
      // The user acts once the picture shows, from the event loop the login's wait runs.
      QTimer::singleShot(0, [this] { TypeCodeIntoCaptchaWindow(typed_codes); });
    }
    std::vector<std::string> boxes;
    std::vector<std::string> typed_codes;
  } window_ui;
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  MainWindow main;
};

TEST(UserPath, ScriptLoginWithCaptchaThenTheQuickRoadForTheSameAccount) {
  UserPath u;
  QPointer<GameLoginWindow> first = &u.OpenLoginWindow();
  u.AddAccount("验证码平台");
  ASSERT_EQ(u.Find<QTreeWidget>("帐号_列表框")->topLevelItemCount(), 1);

  u.DoubleClickRow("帐号_列表框", 1);
  // The code the user read off the picture was the one the portal drew.
  ASSERT_EQ(u.window_ui.typed_codes.size(), 1u);
  EXPECT_EQ(u.portal.captcha_fetches, 1);
  EXPECT_EQ(u.portal.logins_accepted, 1);
  EXPECT_EQ(u.portal.logins_refused, 0);
  EXPECT_TRUE(u.window_ui.boxes.empty());

  // In game: the log and the label of the main window name the account.
  EXPECT_EQ(u.f.Current()->state, 2);
  EXPECT_EQ(u.LogCount("[系统]读入数据完成"), 1);
  EXPECT_EQ(u.main.LogLabel()->text().toStdString(), "pps_S12.hero");
  // The game-login window is hidden at once and goes after the handler.
  ASSERT_FALSE(first.isNull());
  EXPECT_FALSE(first->isVisible());
  u.ReturnToEventLoop();
  EXPECT_TRUE(first.isNull());

  // The login values, in memory and in Setting/user.ini (记录登录信息 is on by default).
  const session::AccountRecord& entry = u.f.t.context().account_list.at(0);
  EXPECT_EQ(entry.UserID, "hero");
  EXPECT_EQ(entry.Time, u.portal.issued_time);
  const platform::IniDocument user_ini = platform::IniDocument::Load(u.UserIni());
  const std::string section = "_3." + u.portal.web_account;
  EXPECT_EQ(user_ini.Read(section, "UserID"), "hero");
  EXPECT_EQ(user_ini.Read(section, "ServerID"), "pps_S12");
  EXPECT_EQ(user_ini.Read(section, "Time"), u.portal.issued_time);
  EXPECT_EQ(user_ini.Read(section, "ServerURL"), u.GameUrl());
  EXPECT_EQ(user_ini.Read(section, "Code"), "c0de9");
  const std::string stored_cookies = user_ini.Read(section, "Cookies");
  EXPECT_EQ(stored_cookies.find("c0de9"), std::string::npos);
  EXPECT_NE(session::UnscrambleText(stored_cookies).find("_viz_auth_code_=c0de9"),
            std::string::npos);
  EXPECT_EQ(fs::status(u.UserIni()).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write);

  // Again from the toolbar: a new window lists the stored login, and the same account takes
  // the quick road (no captcha, no portal login).
  GameLoginWindow& second = u.OpenLoginWindow();
  EXPECT_NE(&second, first.data());
  auto* accounts = u.Find<QTreeWidget>("帐号_列表框");
  EXPECT_EQ(accounts->topLevelItem(0)->text(4).toStdString(), "hero");
  u.DoubleClickRow("帐号_列表框", 1);
  EXPECT_EQ(u.portal.captcha_fetches, 1);
  EXPECT_EQ(u.f.web.RequestsTo("/login").size(), 1u);
  ASSERT_EQ(u.f.web.RequestsTo("/game.php").size(), 1u);
  EXPECT_NE(u.f.web.RequestsTo("/game.php")[0].Cookie().find("_viz_auth_code_=c0de9"),
            std::string::npos);
  EXPECT_EQ(u.f.Current()->state, 2);
  EXPECT_EQ(u.LogCount("[系统]读入数据完成"), 2);
  u.ReturnToEventLoop();
  EXPECT_EQ(CurrentGameLoginWindow(), nullptr);

  // Neither the password nor a cookie or ticket reached the log.
  for (const std::string& secret :
       {u.portal.web_password, std::string("c0de9"), std::string("portal_auth")}) {
    EXPECT_EQ(u.Log().find(secret), std::string::npos) << secret;
  }
}

TEST(UserPath, TheRecordOfAScriptLoginLogsInAgainFromTheRecordList) {
  UserPath u;
  u.OpenLoginWindow();
  u.AddAccount("验证码平台");
  u.DoubleClickRow("帐号_列表框", 1);
  ASSERT_EQ(u.f.Current()->state, 2);
  u.ReturnToEventLoop();

  // The game entry wrote the login record; a new window lists it.
  QPointer<GameLoginWindow> window = &u.OpenLoginWindow();
  auto* records = u.Find<QTreeWidget>("帐号_记录列表框");
  ASSERT_EQ(records->topLevelItemCount(), 1);
  EXPECT_EQ(records->topLevelItem(0)->text(0).toStdString(), "pps_S12");
  u.DoubleClickRow("帐号_记录列表框", 2);
  ASSERT_EQ(u.f.web.RequestsTo("/game.php").size(), 1u);
  EXPECT_NE(u.f.web.RequestsTo("/game.php")[0].Cookie().find("_viz_auth_code_=c0de9"),
            std::string::npos);
  EXPECT_EQ(u.f.Current()->state, 2);
  EXPECT_EQ(u.LogCount("[系统]读入数据完成"), 2);
  EXPECT_EQ(u.portal.captcha_fetches, 1);
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->isVisible());
  u.ReturnToEventLoop();
  EXPECT_TRUE(window.isNull());
}

TEST(UserPath, WithoutRecordingTheLoginValuesStayInMemoryOnly) {
  UserPath u;
  u.OpenLoginWindow();
  QTest::mouseClick(u.Find<QCheckBox>("登录_记录框"), Qt::LeftButton);
  ASSERT_FALSE(u.Find<QCheckBox>("登录_记录框")->isChecked());
  u.AddAccount("验证码平台");
  const std::string before = platform::IniDocument::Load(u.UserIni())
                                 .Read("_3." + u.portal.web_account, "UserID", "missing");
  u.DoubleClickRow("帐号_列表框", 1);
  ASSERT_EQ(u.f.Current()->state, 2);
  EXPECT_EQ(u.f.t.context().account_list.at(0).UserID, "hero");
  EXPECT_EQ(platform::IniDocument::Load(u.UserIni())
                .Read("_3." + u.portal.web_account, "UserID", "missing"),
            before);
}

TEST(UserPath, AnUnreadableCaptchaClosedWithoutACodeEndsOnThePortalsAddress) {
  UserPath u;
  u.portal.corrupt_captcha = true;
  GameLoginWindow& window = u.OpenLoginWindow();
  u.AddAccount("验证码平台");
  const int64_t start = u.f.Now();
  u.DoubleClickRow("帐号_列表框", 1);
  // An undecodable picture shows nothing: the user closed the window without a code, and the
  // login went on at once instead of waiting out its two minutes.
  EXPECT_EQ(u.window_ui.typed_codes, std::vector<std::string>{"closed"});
  EXPECT_LT(u.f.Now() - start, 10000);
  EXPECT_EQ(u.portal.logins_refused, 1);
  EXPECT_NE(u.f.Current()->state, 2);
  // The refused login's last step is the portal's address: the 网页登录 tab shows it in
  // its first browser, where the user logs in by hand.
  EXPECT_EQ(u.Find<QTabWidget>("选择夹")->currentIndex(), 0);
  ASSERT_NE(window.Browsers(), nullptr);
  browser::WebLoginView& first = window.Browsers()->First();
  EXPECT_FALSE(first.isHidden());
  EXPECT_TRUE(WaitPumpingFor([&] { return first.LocationUrl().starts_with("http://"); }))
      << first.LocationUrl();
  EXPECT_EQ(u.Log().find("浏览器不可用"), std::string::npos);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(u.Find<QGroupBox>("帐号列表分组框")->isEnabled());
  EXPECT_TRUE(u.f.t.context().account_list.at(0).UserID.empty());
}

}  // namespace
}  // namespace ui
