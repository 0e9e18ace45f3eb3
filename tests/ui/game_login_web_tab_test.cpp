/*
 * Exercises the web tab of the game login window. WebTab writes a server ini with one portal
 * address and an address file with two saved lines, shows the login window over the main-window
 * fixture, and clears the window hooks when destroyed. The browsers are not made when the window
 * opens. The first browse, portal choice or hand-over makes them, as the tests show. Saving puts a
 * new address at the head of the file and the box, and reports an address already present. The
 * toolbar toggle hides the address bar and moves the browser place up. Checks that need a page to
 * load poll LocationUrl while events are pumped.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "browser/web_login_browsers.h"
#include "browser/web_login_view.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"
#include "ui/game_login_window.h"
#include "ui/real_time_wait.h"
#include "ui/window_fixture.h"
#include "ui/window_hooks.h"

namespace ui {
namespace {

struct WebTab {
  WebTab() {
    app::InitProgramGlobals(w.program.context().globals, w.program.RunDir());
    // Both files are written as GBK with CRLF line ends, the form the save test reads back.
    platform::WriteFileAtomically(Globals().server_ini_path,
                                  platform::Utf8ToGbk("[门户]\r\nweburl=about:blank#portal\r\n"));
    platform::WriteFileAtomically(Globals().webaddr_path,
                                  platform::Utf8ToGbk("http://saved.test/\r\nabout:blank\r\n"));
    window = &ShowGameLoginWindow(w.window);
  }
  ~WebTab() { Hooks() = {}; }
  app::ProgramGlobals& Globals() { return w.program.context().globals; }
  template <class T>
  T* Find(const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  QAction* Tool(const char* tip) {
    for (QAction* a : Find<QToolBar>("顶部工具条")->actions()) {
      if (a->toolTip() == QString::fromUtf8(tip)) return a;
    }
    return nullptr;
  }

  WindowProgram w;
  GameLoginWindow* window = nullptr;
};

TEST(GameLoginWebTab, BrowsersComeWithTheTabAndTheAddressBoxHoldsTheSavedAddresses) {
  WebTab t;
  // Opening the window shows the tab but starts no engine: a quick login needs none.
  EXPECT_EQ(t.window->Browsers(), nullptr);
  EXPECT_EQ(t.Find<QWidget>("浏览器1"), nullptr);
  auto* box = t.Find<QComboBox>("网址框");
  EXPECT_EQ(box->currentText().toStdString(), "请输入登陆网址");
  ASSERT_EQ(box->count(), 10);  // nine start addresses, then the saved one
  EXPECT_EQ(box->itemText(9).toStdString(), "http://saved.test/");
  // The first use of the tab makes them.
  box->setEditText("about:blank");
  t.Find<QPushButton>("浏览按钮")->click();
  ASSERT_NE(t.window->Browsers(), nullptr);
  EXPECT_NE(t.Find<QWidget>("浏览器1"), nullptr);
  EXPECT_TRUE(t.Find<QWidget>("浏览器2")->isHidden());
}

TEST(GameLoginWebTab, SaveAnswersSavedOrAlreadyListed) {
  WebTab t;
  auto* box = t.Find<QComboBox>("网址框");
  box->setEditText("http://new.test/play");
  t.Find<QPushButton>("保存按钮")->click();
  // The same address without its trailing slash counts as already listed, and nothing is written.
  box->setEditText("http://saved.test");
  t.Find<QPushButton>("保存按钮")->click();
  EXPECT_EQ(t.w.qt_ui.boxes, (std::vector<std::string>{"提示|保存成功", "提示|已在列表中"}));
  EXPECT_EQ(box->itemText(0).toStdString(), "http://new.test/play");
  std::string bytes;
  platform::ReadFileBytes(t.Globals().webaddr_path, bytes);
  // The new address goes first and the lines already saved follow in their order.
  EXPECT_EQ(bytes, "http://new.test/play\r\nhttp://saved.test/\r\nabout:blank\r\n");
}

TEST(GameLoginWebTab, PortalChoiceBrowsesItsStartPageInTheShownBrowser) {
  WebTab t;
  auto* portals = t.Find<QComboBox>("平台框");
  ASSERT_EQ(portals->count(), 2);
  portals->setCurrentIndex(1);
  // Choosing the portal puts its weburl from the ini in the address box and browses it in the
  // first browser, making the browsers if needed.
  emit portals->activated(1);
  EXPECT_EQ(t.Find<QComboBox>("网址框")->currentText().toStdString(), "about:blank#portal");
  browser::WebLoginView& first = t.window->Browsers()->First();
  EXPECT_TRUE(WaitPumpingFor([&] { return first.LocationUrl() == "about:blank#portal"; }));
}

TEST(GameLoginWebTab, WebLoginButtonHidesAndShowsTheAddressBar) {
  WebTab t;
  t.Find<QTabWidget>("选择夹")->setCurrentIndex(1);
  QAction* toggle = t.Tool("网页登陆");
  ASSERT_NE(toggle, nullptr);
  QWidget* bar = t.Find<QWidget>("游戏地址框");
  QWidget* place = t.Find<QWidget>("浏览器位置");
  // The toggle also switches to tab 0. With the bar hidden the browser place sits at y 4, and
  // shown again it sits at 36.
  toggle->trigger();
  EXPECT_EQ(t.Find<QTabWidget>("选择夹")->currentIndex(), 0);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(place->y(), 4);
  toggle->trigger();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(place->y(), 36);
}

TEST(GameLoginWebTab, HandOverShowsTheFirstBrowserOnTheAddress) {
  WebTab t;
  // Browsers made earlier by a browse, the second one shown since.
  t.window->BrowseGameAddress();
  ASSERT_NE(t.window->Browsers(), nullptr);
  browser::WebLoginBrowsers& b = *t.window->Browsers();
  b.Second().show();
  b.First().hide();
  t.Find<QTabWidget>("选择夹")->setCurrentIndex(2);
  // The hand-over moves from tab 2 to tab 0, shows the first browser, hides the second, and loads
  // the address in the first.
  t.window->OpenInFirstBrowser("about:blank#handed");
  EXPECT_EQ(t.Find<QTabWidget>("选择夹")->currentIndex(), 0);
  EXPECT_FALSE(b.First().isHidden());
  EXPECT_TRUE(b.Second().isHidden());
  EXPECT_TRUE(WaitPumpingFor([&] { return b.First().LocationUrl() == "about:blank#handed"; }));
}

}  // namespace
}  // namespace ui
