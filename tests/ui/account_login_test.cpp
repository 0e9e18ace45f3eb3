/*
 * Drives the real main window and game login window over a fake portal. The test checks that a
 * window closed and reopened while a login waits for its captcha code leaves the stored accounts
 * and the new window's lists right. It also checks that the portal's reply reaches the new window,
 * and that the old window is deleted only after its login returns. The fixture writes three
 * accounts, a login record and the portal scripts, and swaps in UI services that run a test step
 * once the captcha picture is shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "login/account_files.h"
#include "login/captcha.h"
#include "platform/file_io.h"
#include "platform/text_encoding.h"
#include "road/road_fixture.h"
#include "support/fake_portal.h"
#include "ui/game_login_window.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"
#include "web/text_scramble.h"

namespace ui {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A snapshot of every top-level row and column as text, so two moments can be compared.
Rows ListRows(const QTreeWidget* list) {
  Rows rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < list->columnCount(); ++c) {
      cells.push_back(list->topLevelItem(r)->text(c).toStdString());
    }
    rows.push_back(cells);
  }
  return rows;
}

// Finds a child by its UTF-8 object name; null when there is none.
template <class T>
T* In(GameLoginWindow* window, const char* name) {
  return window->findChild<T*>(QString::fromUtf8(name));
}

// The real windows over the fake portal: three accounts, the first on the captcha portal.
struct AccountLogin {
  AccountLogin() {
    // Cleared here and in the destructor so that captcha values do not carry over between tests.
    login::ProgramCaptchaValues() = {};
    window_ui.SetMainWindow(&main);
    Hooks().show_game_login_window = [this] { ShowGameLoginWindow(main); };
    const app::ProgramGlobals& g = f.t.context().globals;
    testing_support::WritePortalScripts(g.server_ini_path, g.serverlist_path, portal.Root());
    // One CRLF-ended line per account with the password scrambled; the file is stored as GBK.
    const std::string text = "验证码平台,3,3," + portal.web_account + "," +
                             session::ScrambleText(portal.web_password) + "\r\n" +
                             "区号平台,3,3,二号," + session::ScrambleText("pw2") + "\r\n" +
                             "提取平台,7,7,三号," + session::ScrambleText("pw3") + "\r\n";
    platform::WriteFileAtomically(g.account_ini_path, platform::Utf8ToGbk(text));
    platform::IniWrite(g.loginlist_path, "_pps_S12.10086", "UserID", "10086");
    platform::IniWrite(g.loginlist_path, "_pps_S12.10086", "ServerID", "pps_S12");
  }
  ~AccountLogin() {
    Hooks() = {};
    login::ProgramCaptchaValues() = {};
  }

  // The toolbar's 登录游戏.
  GameLoginWindow* ClickLoginGame() {
    // Looks through the first 14 toolbar items for 登录游戏 and enables it before triggering. The
    // result is whatever window is current afterwards, and may be null.
    for (int i = 0; i < 14; ++i) {
      QAction* item = TopToolbarItem(main, i);
      if (item && item->text() == QStringLiteral("登录游戏")) {
        item->setEnabled(true);
        item->trigger();
        break;
      }
    }
    return CurrentGameLoginWindow();
  }
  static void SelectAccount(GameLoginWindow* window, const std::string& web_account) {
    QTreeWidget* list = In<QTreeWidget>(window, "帐号_列表框");
    // When several rows match, the last one stays selected.
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      if (list->topLevelItem(r)->text(login::kAccountColumn).toStdString() == web_account) {
        list->setCurrentItem(list->topLevelItem(r));
      }
    }
  }
  // Reads the account file back from disk, decoding GBK, so the test sees what was stored and not
  // the window's lists.
  std::vector<std::string> StoredAccounts() {
    std::string bytes;
    platform::ReadFileBytes(f.t.context().globals.account_ini_path, bytes);
    std::vector<std::string> accounts;
    for (const session::AccountRecord& a : login::ParseAccountFile(platform::GbkToUtf8(bytes))) {
      accounts.push_back(a.web_account);
    }
    return accounts;
  }
  static void CloseCaptchaWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Closing the captcha window ends the wait without a code.
      if (w->isVisible() && w->windowTitle() == QStringLiteral("请输入验证码")) w->close();
    }
  }

  session::RoadFixture f;
  testing_support::FakePortal portal{f.web, f.Page()};
  // The user's turn comes once the captcha picture is shown.
  struct Ui final : QtUiServices {
    void SetCaptchaPicture(const std::vector<uint8_t>& jpeg) override {
      QtUiServices::SetCaptchaPicture(jpeg);
      // The step is posted to the event loop and cleared by exchange, so it runs once, after the
      // picture call has returned.
      if (on_picture) QTimer::singleShot(0, std::exchange(on_picture, nullptr));
    }
    // Records the text instead of showing a modal box that would block the test.
    void ShowMessageBox(std::string_view, std::string_view text, platform::MessageIcon) override {
      boxes.emplace_back(text);
    }
    std::function<void()> on_picture;
    std::vector<std::string> boxes;
  } window_ui;
  // Declared after f and window_ui, which it points to, and before the main window, which is built
  // using these services.
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  MainWindow main;
};

TEST(AccountLogin, AWindowReopenedDuringTheCaptchaWaitEditsTheAccountsItShows) {
  AccountLogin a;
  QPointer<GameLoginWindow> first = a.ClickLoginGame();
  ASSERT_TRUE(first);
  const std::vector<std::string> all = {a.portal.web_account, "二号", "三号"};
  ASSERT_EQ(a.StoredAccounts(), all);
  Rows first_accounts;
  Rows first_records;
  QPointer<GameLoginWindow> second;
  Rows second_accounts_at_creation;
  // This runs from inside the double-click login below while it waits for the code.
  a.window_ui.on_picture = [&] {
    // While the login waits for the code, the user closes the window and opens it again.
    first_accounts = ListRows(In<QTreeWidget>(first, "帐号_列表框"));
    first_records = ListRows(In<QTreeWidget>(first, "帐号_记录列表框"));
    first->close();
    second = a.ClickLoginGame();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    second_accounts_at_creation = ListRows(In<QTreeWidget>(second, "帐号_列表框"));
    // There the user adds an account, then thinks better of it and deletes it again.
    In<QComboBox>(second, "帐号_网站框")->setCurrentIndex(1);
    In<QLineEdit>(second, "帐号_区号框")->setText("5");
    In<QLineEdit>(second, "帐号_帐号框")->setText("四号");
    In<QLineEdit>(second, "帐号_密码框")->setText("pw4");
    In<QPushButton>(second, "帐号_添加按钮")->click();
    AccountLogin::SelectAccount(second, "四号");
    In<QPushButton>(second, "删除帐号按钮")->click();
    // Closes the captcha window without a code, which lets the waiting login return.
    AccountLogin::CloseCaptchaWindow();
  };
  AccountLogin::SelectAccount(first, a.portal.web_account);
  // The step above has run by the time this call returns, as the check on second below confirms.
  EXPECT_EQ(first->OnAccountDoubleClick(), 1);

  ASSERT_TRUE(second);
  // No code was typed: the portal refused the login, and its last address went to the
  // browser of the window the user sees now.
  EXPECT_EQ(a.portal.logins_accepted, 0);
  EXPECT_EQ(a.window_ui.boxes, std::vector<std::string>{});
  EXPECT_NE(second->Browsers(), nullptr);
  EXPECT_EQ(In<QTabWidget>(second, "选择夹")->currentIndex(), 0);
  // The closed window got no browser; only the window now shown did.
  EXPECT_EQ(first->Browsers(), nullptr);
  // The accounts the user kept, and only those, are stored.
  EXPECT_EQ(a.StoredAccounts(), all);
  EXPECT_EQ(a.f.t.context().account_list.size(), 3u);
  // The new window showed every account and the stored login record.
  std::vector<std::string> shown;
  for (const auto& row : second_accounts_at_creation) shown.push_back(row[login::kAccountColumn]);
  EXPECT_EQ(shown, all);
  EXPECT_EQ(ListRows(In<QTreeWidget>(second, "帐号_列表框")), second_accounts_at_creation);
  EXPECT_EQ(In<QTreeWidget>(second, "帐号_记录列表框")->topLevelItemCount(), 1);
  // The closed window's lists were never written again; it goes once its login has returned.
  ASSERT_TRUE(first);
  EXPECT_EQ(ListRows(In<QTreeWidget>(first, "帐号_列表框")), first_accounts);
  EXPECT_EQ(ListRows(In<QTreeWidget>(first, "帐号_记录列表框")), first_records);
  EXPECT_EQ(In<QGroupBox>(first, "帐号列表分组框")->title().toStdString(), "帐号管理");
  // Runs the pending deferred deletions, which include the closed window once its login has
  // returned.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(CurrentGameLoginWindow(), second.data());
}

}  // namespace
}  // namespace ui
