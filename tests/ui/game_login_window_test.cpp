/*
 * Drives the game-login window the way a user would, through the main window's toolbar button,
 * against fresh server, account, user and login-list files that WriteFiles puts in the program's
 * folders for each test. LoginWindow builds a WindowProgram, sets its global paths, writes the
 * files and points the show hook at ShowGameLoginWindow. It then reaches every control by object
 * name on the window that is current at that moment, so Open must come before Find, Box or Select.
 * Message boxes are checked as the "title|text" strings that qt_ui.boxes collects, and account
 * state is checked in both the program's account list and the files.
 */
#include "ui/game_login_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "login/account_files.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"
#include "ui/window_fixture.h"
#include "ui/window_hooks.h"
#include "web/text_scramble.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// The window hooks, emptied again when a test ends.
struct ScopedHooks {
  // Resets the global hook set so that no lambda capturing a finished fixture outlives its test.
  ~ScopedHooks() { Hooks() = {}; }
};

// Writes the UTF-8 text converted to GBK in binary mode, so the CR LF pairs reach the file
// unchanged, in the encoding the program's own files use.
void PutGbk(const fs::path& path, const std::string& utf8) {
  std::ofstream(path, std::ios::binary) << platform::Utf8ToGbk(utf8);
}

std::string FileBytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes, so encoding and line ends can be checked as stored.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Text(const QString& text) { return text.toStdString(); }

// Collects each top-level row's cells in column order, empty cells included, so a whole row can be
// compared at once.
Rows ListRows(const QTreeWidget* list) {
  Rows rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < list->columnCount(); ++c)
      cells.push_back(Text(list->topLevelItem(r)->text(c)));
    rows.push_back(cells);
  }
  return rows;
}

// Lets the deletions that wait for the event loop happen, as the loop would after a handler.
void ReturnToEventLoop() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The files of a program with two portals for accounts, one for the browsers only, and two
// accounts and one login record stored.
void WriteFiles(const app::ProgramGlobals& g) {
  // Of the portals, one has both a start page and a login URL, one has only a login URL and one
  // only a start page. The first test shows that a login URL puts a portal in the account list and
  // a start page puts it in the browsing list.
  PutGbk(g.server_ini_path,
         "[ver]\r\nver=1.0.9\r\n[pps]\r\nweburl=http://pps.test/\r\nserverurl=get:http://pps.test/"
         "login\r\n[script]\r\nserverurl=post:http://s.test/\r\n[browser]\r\nweburl=http://b.test/"
         "\r\n");
  // Comma-separated account lines: portal, two numbers, account name, then a scrambled password.
  // The first account has none, and the second's must read back as "pw".
  PutGbk(g.account_ini_path,
         "pps,12,12,一号,\r\nscript,3,3,two@test," + session::ScrambleText("pw") + "\r\n");
  // The user.ini section is named "_" + zone + "." + account. It gives the first account its
  // stored login, and the second has no section.
  platform::IniWrite(g.user_ini_path, "_12.一号", "UserID", "10086");
  platform::IniWrite(g.user_ini_path, "_12.一号", "ServerID", "pps_S12");
  platform::IniWrite(g.user_ini_path, "_12.一号", "Time", "1425000000");
  platform::IniWrite(g.user_ini_path, "_12.一号", "ServerURL", "s12.test/play.php");
  // The login-list section is named "_" + ServerID + "." + UserID and becomes the single
  // login-record row.
  platform::IniWrite(g.loginlist_path, "_pps_S12.10086", "UserID", "10086");
  platform::IniWrite(g.loginlist_path, "_pps_S12.10086", "ServerID", "pps_S12");
  platform::IniWrite(g.loginlist_path, "_pps_S12.10086", "Nick", "英雄");
  platform::IniWrite(g.loginlist_path, "_pps_S12.10086", "Level", "45");
  platform::IniWrite(g.loginlist_path, "_pps_S12.10086", "Time", "1425000000");
}

// The main window with the game-login window opened from its toolbar.
struct LoginWindow {
  LoginWindow() {
    // The globals must hold their paths before WriteFiles uses them.
    app::InitProgramGlobals(w.program.context().globals, w.program.RunDir());
    WriteFiles(Globals());
    // Captures this, so it stays valid only while the fixture lives; hooks clears it after w is
    // gone.
    Hooks().show_game_login_window = [this] { ShowGameLoginWindow(w.window); };
  }
  app::ProgramGlobals& Globals() { return w.program.context().globals; }
  std::vector<session::AccountRecord>& Accounts() { return w.program.context().account_list; }
  // Looks the window up after the click, so a hidden window that is shown again is returned at the
  // same address.
  GameLoginWindow& Open() {
    EXPECT_TRUE(w.Click("登录游戏"));
    GameLoginWindow* window = CurrentGameLoginWindow();
    EXPECT_NE(window, nullptr);
    return *window;
  }
  template <class T>
  T* Find(const char* name) {
    // Searches the current window on every call, so after a window is destroyed and made again the
    // new children are found; a window must exist.
    return CurrentGameLoginWindow()->findChild<T*>(QString::fromUtf8(name));
  }
  QTreeWidget* AccountList() { return Find<QTreeWidget>("帐号_列表框"); }
  QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
  // Making a row current fires the selection handling as a click would, which fills the editor.
  // Selecting the row that is already current changes nothing.
  void Select(const char* list, int row) {
    QTreeWidget* tree = Find<QTreeWidget>(list);
    tree->setCurrentItem(tree->topLevelItem(row));
  }

  // Declared before w, so it is destroyed after it: the hook is cleared only once the window
  // program is gone.
  ScopedHooks hooks;
  WindowProgram w;
};

TEST(GameLoginWindow, ToolbarCreatesTheWindowOnceAndLoadsItsLists) {
  LoginWindow l;
  GameLoginWindow& window = l.Open();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(Text(window.windowTitle()), "游戏登录");
  EXPECT_EQ(window.parent(), &l.w.window);
  // The window opens at its fixed size whatever the main window's size.
  EXPECT_EQ(window.size(), QSize(940, 655));

  auto items = [](QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(Text(box->itemText(i)));
    return texts;
  };
  // A portal with a login script is offered for accounts, one with a start page for browsing.
  EXPECT_EQ(items(l.Find<QComboBox>("帐号_网站框")), (std::vector<std::string>{"pps", "script"}));
  EXPECT_EQ(items(l.Find<QComboBox>("平台框")),
            (std::vector<std::string>{"请选择平台", "pps", "browser"}));
  // Index 0 is the placeholder entry, so no portal is chosen at first.
  EXPECT_EQ(l.Find<QComboBox>("平台框")->currentIndex(), 0);
  // The first row takes ServerID, GameID and the formatted Time from its user.ini section. The
  // second has no section and stays blank there.
  EXPECT_EQ(ListRows(l.AccountList()),
            (Rows{{"pps", "12", "一号", "pps_S12", "10086", "2015年2月27日9时20分"},
                  {"script", "3", "two@test", "", "", ""}}));
  // The password is unscrambled as the account file is loaded.
  EXPECT_EQ(l.Accounts()[1].web_password, "pw");
  EXPECT_EQ(ListRows(l.Find<QTreeWidget>("帐号_记录列表框")),
            (Rows{{"pps_S12", "10086", "英雄", "45", "2015年2月27日9时20分"}}));
  // With no setting stored the record box starts checked.
  EXPECT_TRUE(l.Find<QCheckBox>("登录_记录框")->isChecked());

  // Hidden by a game entry, the same window comes back.
  l.w.qt_ui.HideGameLoginWindow();
  EXPECT_FALSE(window.isVisible());
  // Showing it again reuses the hidden window rather than building another.
  EXPECT_EQ(&l.Open(), &window);
  EXPECT_TRUE(window.isVisible());

  // Destroyed, the next click makes a new one.
  l.w.qt_ui.CloseGameLoginWindow();
  // The close defers the deletion, so posted deletes must run before the window can be seen to be
  // gone.
  ReturnToEventLoop();
  EXPECT_EQ(CurrentGameLoginWindow(), nullptr);
  EXPECT_EQ(l.w.window.findChild<GameLoginWindow*>(), nullptr);
  EXPECT_NE(&l.Open(), nullptr);
}

TEST(GameLoginWindow, RecordCheckBoxFollowsTheProgramSetting) {
  LoginWindow l;
  // A stored "false" value in GameLogin/Update starts the box unchecked. Each toggle then writes
  // the value back at once.
  platform::IniWrite(l.Globals().softset_path, "GameLogin", "Update", "假");
  l.Open();
  QCheckBox* box = l.Find<QCheckBox>("登录_记录框");
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_EQ(platform::IniRead(l.Globals().softset_path, "GameLogin", "Update"), "真");
  box->click();
  EXPECT_EQ(platform::IniRead(l.Globals().softset_path, "GameLogin", "Update"), "假");
}

TEST(GameLoginWindow, RowClickFillsTheEditorAndModifyWritesBack) {
  LoginWindow l;
  l.Open();
  auto* modify = l.Find<QPushButton>("帐号_修改按钮");

  // 修改 before any row was chosen changes nothing.
  modify->setEnabled(true);
  // No row has filled the editor yet, so its position is unset and the change is refused with a
  // prompt.
  modify->click();
  EXPECT_EQ(l.w.qt_ui.boxes, std::vector<std::string>{"提示|修改的帐号被删除或者帐号信息有误"});

  // The URL box is filled from the stored ServerURL, not from any shown column.
  l.Select("帐号_列表框", 0);
  EXPECT_EQ(Text(l.Find<QComboBox>("帐号_网站框")->currentText()), "pps");
  EXPECT_EQ(Text(l.Box("帐号_区号框")->text()), "12");
  EXPECT_EQ(Text(l.Box("帐号_帐号框")->text()), "一号");
  EXPECT_EQ(Text(l.Box("帐号_GameID框")->text()), "10086");
  EXPECT_EQ(Text(l.Box("帐号_URL框")->text()), "s12.test/play.php");
  EXPECT_TRUE(modify->isEnabled());

  // Other values in all three login boxes keep the stored login.
  l.Box("帐号_GameID框")->setText("999");
  l.Box("帐号_帐号框")->setText("一号b");
  modify->click();
  // The GameID box held 999, yet UserID stays 10086: a non-empty GameID box does not replace the
  // stored login.
  EXPECT_EQ(l.Accounts()[0].UserID, "10086");
  EXPECT_EQ(l.Accounts()[0].web_account, "一号b");
  EXPECT_EQ(
      ListRows(l.AccountList())[0],
      (std::vector<std::string>{"pps", "12", "一号b", "pps_S12", "10086", "2015年2月27日9时20分"}));
  // After a change the editor is cleared and modifying is disabled until a row is chosen again.
  EXPECT_FALSE(modify->isEnabled());
  EXPECT_EQ(Text(l.Box("帐号_帐号框")->text()), "");
  // The account file is rewritten in GBK with the new name in the account field.
  EXPECT_TRUE(platform::GbkToUtf8(FileBytesOf(l.Globals().account_ini_path))
                  .starts_with("pps,12,12,一号b,"));

  // An emptied GameID box drops the stored login.
  l.Select("帐号_列表框", 1);
  l.Select("帐号_列表框", 0);
  l.Box("帐号_GameID框")->clear();
  modify->click();
  EXPECT_EQ(l.Accounts()[0].UserID, "");
  EXPECT_EQ(l.Accounts()[0].ServerID, "");
  EXPECT_EQ(l.Accounts()[0].Time, "");
  EXPECT_EQ(l.Accounts()[0].ServerURL, "");
  EXPECT_EQ(ListRows(l.AccountList())[0],
            (std::vector<std::string>{"pps", "12", "一号b", "", "", ""}));
  // The login is stored under the new name's section, and there it now has no Time.
  EXPECT_EQ(platform::IniRead(l.Globals().user_ini_path, "_12.一号b", "Time"), "");
}

TEST(GameLoginWindow, AddingAppendsAndRefusesWhatWouldBreakTheFile) {
  LoginWindow l;
  l.Open();
  auto* add = l.Find<QPushButton>("帐号_添加按钮");
  // Index 1 picks the portal that has only a login URL.
  l.Find<QComboBox>("帐号_网站框")->setCurrentIndex(1);
  l.Box("帐号_区号框")->setText("7");
  l.Box("帐号_帐号框")->setText("three");
  // A comma would split the account line when the file is read back, so this add is refused.
  l.Box("帐号_密码框")->setText("a,b");
  add->click();
  ASSERT_EQ(l.w.qt_ui.boxes.size(), 1u);
  // The refusal leaves both the account list and the shown rows at two.
  EXPECT_TRUE(l.w.qt_ui.boxes[0].find("逗号") != std::string::npos) << l.w.qt_ui.boxes[0];
  EXPECT_EQ(l.Accounts().size(), 2u);
  EXPECT_EQ(l.AccountList()->topLevelItemCount(), 2);

  l.Box("帐号_密码框")->setText("ab");
  l.Box("帐号_GameID框")->setText("77");
  add->click();
  ASSERT_EQ(l.Accounts().size(), 3u);
  EXPECT_EQ(l.Accounts()[2].zone_id, "7");
  // The GameID box is stored as the new account's UserID.
  EXPECT_EQ(l.Accounts()[2].UserID, "77");
  // The new row shows its login values only once the list is loaded again.
  EXPECT_EQ(ListRows(l.AccountList())[2],
            (std::vector<std::string>{"script", "7", "three", "", "", ""}));
  // Reloading reads the files again, and only then the new row shows its GameID.
  l.Find<QPushButton>("载入帐号按钮")->click();
  EXPECT_EQ(ListRows(l.AccountList())[2][login::kGameIdColumn], "77");

  // Every box empty still gives an account.
  l.Find<QPushButton>("帐号_取消按钮")->click();
  add->click();
  l.Find<QPushButton>("载入帐号按钮")->click();
  ASSERT_EQ(l.Accounts().size(), 4u);
  EXPECT_EQ(l.Accounts()[3], session::AccountRecord{});
}

TEST(GameLoginWindow, DeletingAnAccountLeavesNoEditorPositionBehind) {
  LoginWindow l;
  l.Open();
  auto* remove = l.Find<QPushButton>("删除帐号按钮");
  // Nothing is selected, so the delete only prompts.
  remove->click();
  EXPECT_EQ(l.w.qt_ui.boxes, std::vector<std::string>{"提示|请选择需要删除的帐号"});

  l.Select("帐号_列表框", 0);
  remove->click();
  ASSERT_EQ(l.Accounts().size(), 1u);
  EXPECT_EQ(l.Accounts()[0].web_account, "two@test");
  EXPECT_EQ(l.AccountList()->topLevelItemCount(), 1);
  EXPECT_TRUE(l.AccountList()->selectedItems().isEmpty());
  // Deleting also removes the account's user.ini section.
  EXPECT_FALSE(platform::IniDocument::Load(l.Globals().user_ini_path).HasSection("_12.一号"));

  // The editor still shows the deleted account: 修改 must not write it over the one that moved up.
  EXPECT_EQ(l.w.window.findChild<GameLoginWindow*>()->EditorPosition(), 0);
  // Forced on, because the delete alone does not enable the button.
  l.Find<QPushButton>("帐号_修改按钮")->setEnabled(true);
  l.Find<QPushButton>("帐号_修改按钮")->click();
  EXPECT_EQ(l.w.qt_ui.boxes.back(), "提示|修改的帐号被删除或者帐号信息有误");
  EXPECT_EQ(l.Accounts()[0].web_account, "two@test");
}

TEST(GameLoginWindow, AccountDoubleClickRunsTheSelectionChecks) {
  LoginWindow l;
  GameLoginWindow& window = l.Open();
  // Returns 0 and prompts when no row is current.
  EXPECT_EQ(window.OnAccountDoubleClick(), 0);
  EXPECT_EQ(l.w.qt_ui.boxes, std::vector<std::string>{"提示|请双击需要登录的帐号"});
  // The first account has no password: its login stops at once, and the list is usable again.
  l.Select("帐号_列表框", 0);
  // Returns 1 even though the login stops at once for want of a password. The error goes to the
  // log, and the account group is enabled again with its title restored.
  EXPECT_EQ(window.OnAccountDoubleClick(), 1);
  EXPECT_NE(l.w.window.LogBox()->toPlainText().toStdString().find("[错误]帐号信息，无法帐号"),
            std::string::npos);
  auto* group = l.Find<QGroupBox>("帐号列表分组框");
  EXPECT_TRUE(group->isEnabled());
  EXPECT_EQ(Text(group->title()), "帐号管理");
  l.Select("帐号_列表框", 1);
  // A row the account list no longer has.
  l.Accounts().pop_back();
  EXPECT_EQ(window.OnAccountDoubleClick(), 0);
  EXPECT_EQ(l.w.qt_ui.boxes.back(), "提示|帐号信息错误");
}

TEST(GameLoginWindow, TabsSizeTheWindowAndPlaceTheBrowsers) {
  LoginWindow l;
  GameLoginWindow& window = l.Open();
  auto* tabs = l.Find<QTabWidget>("选择夹");
  EXPECT_EQ(tabs->currentIndex(), 0);
  // Showing the window has already done its first layout.
  EXPECT_FALSE(window.FirstLayoutPending());

  window.resize(1100, 700);
  tabs->setCurrentIndex(1);
  // Leaving the first tab sets the fixed size back and drops the maximize button.
  EXPECT_EQ(window.size(), QSize(940, 655));
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  tabs->setCurrentIndex(0);
  // Changing window flags hides a shown Qt window, so the window must be shown again after each
  // switch.
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window.isVisible());

  QWidget* page = l.Find<QWidget>("网页登录页");
  QWidget* browsers = l.Find<QWidget>("浏览器位置");
  QWidget* bar = l.Find<QWidget>("游戏地址框");
  window.LayoutGameLoginWindow();
  // The browsers sit below the address bar, 2 pixels in from each side; a page 900 wide gives them
  // width 896 at y 36.
  EXPECT_EQ(browsers->geometry(), QRect(2, 36, page->width() - 4, page->height() - 36));
  EXPECT_EQ(bar->width(), page->width() - 8);
  // The save button keeps 62 pixels from the bar's right end.
  EXPECT_EQ(l.Find<QWidget>("保存按钮")->x(), bar->width() - 62);
  // Without the address bar the browsers take its room.
  bar->hide();
  window.LayoutGameLoginWindow();
  // With the bar hidden the browsers start at y 4 instead of 36.
  EXPECT_EQ(browsers->geometry(), QRect(2, 4, page->width() - 4, page->height() - 4));
}

TEST(GameLoginWindow, DeletingALoginRecordRemovesItsSection) {
  LoginWindow l;
  l.Open();
  auto* remove = l.Find<QPushButton>("删除记录按钮");
  remove->click();
  EXPECT_EQ(l.w.qt_ui.boxes, std::vector<std::string>{"提示|请选择需要删除的帐号"});
  l.Select("帐号_记录列表框", 0);
  remove->click();
  EXPECT_EQ(l.Find<QTreeWidget>("帐号_记录列表框")->topLevelItemCount(), 0);
  // Deleting the only record leaves the login-list file with no sections.
  EXPECT_TRUE(platform::IniDocument::Load(l.Globals().loginlist_path).SectionNames().empty());
}

}  // namespace
}  // namespace ui
