// What the web-login browsers cost: the resident memory of this process and of every process
// it started (the browser engine's), measured with the real main window and game-login window
// (offscreen) at four moments: idle with no browser; the web tab used (a portal page loaded);
// right after a login by hand in that page (the game page caught in a frame and entered on the
// fake game server); and some seconds after the game-login window was destroyed. The portal
// pages are served by the fake web server, which the engine reaches as its HTTP proxy.
//
// Usage: browser_memory_bench [seconds to watch after the window's end]   (default 10)
// As root the engine runs only with QTWEBENGINE_DISABLE_SANDBOX=1 in the environment (and
// then, as in the program, without its zygote processes).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWebEnginePage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/engine_flags.h"
#include "browser/web_login_browsers.h"
#include "browser/web_login_view.h"
#include "road/road_fixture.h"
#include "support/process_tree.h"
#include "ui/game_login_window.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"

namespace {

double MB(long kb) { return static_cast<double>(kb) / 1024; }

void Report(const char* moment) {
  const std::vector<testing_support::ProcessMemory> tree = testing_support::OwnProcessTree();
  testing_support::ProcessMemory all;
  for (const testing_support::ProcessMemory& p : tree) {
    all.rss_kb += p.rss_kb;
    all.pss_kb += p.pss_kb;
    all.anon_kb += p.anon_kb;
  }
  std::printf("%s: %zu process(es), RSS %.1f MB, PSS %.1f MB, anonymous %.1f MB\n", moment,
              tree.size(), MB(all.rss_kb), MB(all.pss_kb), MB(all.anon_kb));
  for (const testing_support::ProcessMemory& p : tree) {
    std::printf("    %6d %-32s RSS %7.1f MB  PSS %7.1f MB  anonymous %7.1f MB\n", p.pid,
                p.name.c_str(), MB(p.rss_kb), MB(p.pss_kb), MB(p.anon_kb));
  }
  std::fflush(stdout);
}

template <typename Done>
bool WaitReal(Done done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return done();
}

struct Ui final : ui::QtUiServices {
  void ShowMessageBox(std::string_view, std::string_view text, platform::MessageIcon) override {
    std::printf("message box: %.*s\n", static_cast<int>(text.size()), text.data());
  }
};

int Run(int watch_seconds) {
  session::RoadFixture f;
  session::PlayCharacter(f.game, session::Character{});
  // The portal's pages, under host names the engine asks the proxy for.
  f.web.Serve("http://portal.test/start",
              "<html><body><form method='post' action='http://portal.test/login'>"
              "<input name='user'><input name='pass' type='password'></form></body></html>");
  f.web.Serve("http://portal.test/login",
              "<html><body><iframe src='http://s12.portal.test/play?user=hero&time=1&code=2'>"
              "</iframe></body></html>");
  f.web.Serve("http://s12.portal.test/play",
              testing_support::WebAnswer{200,
                                         {{"Set-Cookie", "_viz_auth_time_=1700000000; Path=/"},
                                          {"Set-Cookie", "_viz_auth_code_=c0de; Path=/"}},
                                         "<html><body>" + f.Page().substr(6)});
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  flags += " --proxy-server=http://127.0.0.1:" + QByteArray::number(f.web.port());
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);

  Ui window_ui;
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  ui::MainWindow main;
  window_ui.SetMainWindow(&main);
  ui::Hooks().show_game_login_window = [&main] { ui::ShowGameLoginWindow(main); };
  main.show();
  WaitReal([] { return false; }, 3000);
  Report("idle, main window shown");

  for (int i = 0; i < 14; ++i) {
    QAction* item = ui::TopToolbarItem(main, i);
    if (item && item->text() == QStringLiteral("登录游戏")) item->trigger();
  }
  QPointer<ui::GameLoginWindow> window = ui::CurrentGameLoginWindow();
  if (!window) {
    std::printf("the game-login window did not open\n");
    return 1;
  }
  WaitReal([] { return false; }, 1000);
  Report("game-login window open, no browser yet");

  window->findChild<QComboBox*>(QStringLiteral("网址框"))
      ->setEditText(QStringLiteral("http://portal.test/start"));
  window->findChild<QPushButton*>(QStringLiteral("浏览按钮"))->click();
  browser::WebLoginBrowsers* browsers = window->Browsers();
  if (!browsers || !WaitReal(
                       [&] {
                         QWebEnginePage& page = browsers->First().Page();
                         return page.url().host() == "portal.test" && !page.isLoading();
                       },
                       30000)) {
    std::printf("the portal page did not load\n");
    return 1;
  }
  WaitReal([] { return false; }, 2000);
  Report("web tab used, portal page loaded");

  // The user fills the form and sends it.
  browsers->First().Page().runJavaScript(
      "var f = document.forms[0]; f.user.value = 'hero'; f.pass.value = 'secret'; "
      "f.requestSubmit();");
  if (!WaitReal([&] { return f.Current()->state == 2; }, 30000)) {
    std::printf("no game entry after the login by hand\n");
    return 1;
  }
  Report("in game after the browser login");
  if (!WaitReal([&] { return window.isNull(); }, 30000)) {
    std::printf("the game-login window was not destroyed\n");
    return 1;
  }
  for (int s = 1; s <= watch_seconds; ++s) {
    WaitReal([] { return false; }, 1000);
    if (s == 1 || s == watch_seconds) {
      const std::string moment = "game-login window destroyed, " + std::to_string(s) + " s later";
      Report(moment.c_str());
    }
  }
  ui::Hooks() = {};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  browser::PrepareEngineFlags();  // as the program does
  QApplication application(argc, argv);
  return Run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 10);
}
