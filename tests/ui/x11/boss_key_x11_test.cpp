// The boss key on a real X server: a private Xvfb, Qt on it, keys pressed through XTest.
// Skips when no X server can be started.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <memory>
#include <string>

#include "platform/event_pump.h"
#include "support/real_time_wait.h"
#include "support/test_program.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

std::string g_skip_reason;

// Presses and releases F`number` from a connection of its own, as a keyboard would.
void PressFunctionKey(int number, bool num_lock) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const auto press = [&](KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
  };
  if (num_lock) press(XK_Num_Lock);
  press(static_cast<KeySym>(XK_F1 + number - 1));
  if (num_lock) press(XK_Num_Lock);
  XSync(display, False);
  XCloseDisplay(display);
}

// Takes F`number` from another client so that our grab is refused.
Display* GrabElsewhere(int number) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  XGrabKey(display, XKeysymToKeycode(display, static_cast<KeySym>(XK_F1 + number - 1)), 0,
           DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  return display;
}

struct X11Program {
  X11Program() {
    qt_ui.SetMainWindow(&window);
    window.show();
  }
  bool WaitHidden(bool hidden) {
    // The key travels through the X server, whose time is the machine's, not the test clock's.
    return testing_support::WaitReal([&] { return window.isHidden() == hidden; }, 5000);
  }
  testing_support::TestProgram t;
  ui::QtUiServices qt_ui;
  platform::ScopedServices services{{&t.clock, &qt_ui}};
  ui::MainWindow window;
};

TEST(BossKeyOnX11, TheRegisteredKeyHidesAndShowsTheWindow) {
  if (!g_skip_reason.empty()) GTEST_SKIP() << g_skip_reason;
  X11Program p;
  p.t.context().session->settings.hotkey_no_tray_icon = true;
  const int id = p.qt_ui.RegisterHotKey(116);  // F5
  ASSERT_NE(id, 0);
  PressFunctionKey(5, false);
  EXPECT_TRUE(p.WaitHidden(true));
  // NumLock on: the key still works.
  PressFunctionKey(5, true);
  EXPECT_TRUE(p.WaitHidden(false));
  // Another key does nothing; the released one neither.
  PressFunctionKey(6, false);
  testing_support::WaitReal([] { return false; }, 300);
  EXPECT_FALSE(p.window.isHidden());
  EXPECT_TRUE(p.qt_ui.UnregisterHotKey(id));
  EXPECT_FALSE(p.qt_ui.UnregisterHotKey(id));
  PressFunctionKey(5, false);
  testing_support::WaitReal([] { return false; }, 300);
  EXPECT_FALSE(p.window.isHidden());
}

TEST(BossKeyOnX11, AKeyHeldByAnotherProgramIsRefused) {
  if (!g_skip_reason.empty()) GTEST_SKIP() << g_skip_reason;
  X11Program p;
  Display* other = GrabElsewhere(7);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(p.qt_ui.RegisterHotKey(118), 0);
  XCloseDisplay(other);
  // Released there, it can be had.
  const int id = p.qt_ui.RegisterHotKey(118);
  EXPECT_NE(id, 0);
  EXPECT_TRUE(p.qt_ui.UnregisterHotKey(id));
}

}  // namespace

// Starts Xvfb on a free display number of its own; the display's name, or empty.
std::string StartXvfb(QProcess& xvfb, const QString& program) {
  for (int n = 170 + getpid() % 20, tries = 0; tries < 10; ++n, ++tries) {
    const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(n);
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
    if (QFileInfo::exists(lock) || QFileInfo::exists(socket)) continue;
    xvfb.setProgram(program);
    xvfb.setArguments({QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    xvfb.start();
    if (!xvfb.waitForStarted(5000)) return {};
    // Ready once its socket is there; gone when another server took the number first.
    for (int waited = 0; waited < 5000 && xvfb.state() == QProcess::Running; waited += 20) {
      if (QFileInfo::exists(socket)) return ":" + std::to_string(n);
      QThread::msleep(20);
    }
    xvfb.kill();
    xvfb.waitForFinished(3000);
  }
  return {};
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QProcess xvfb;
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  std::string display;
  if (program.isEmpty()) {
    g_skip_reason = "Xvfb is not installed: no X server to test the hot key on";
  } else {
    display = StartXvfb(xvfb, program);
    if (display.empty()) g_skip_reason = "Xvfb could not be started";
  }
  // The skipped tests still want an application, on the offscreen platform.
  qputenv("QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb");
  if (!display.empty()) qputenv("DISPLAY", display.c_str());
  int result = 0;
  {
    QApplication application(argc, argv);
    result = RUN_ALL_TESTS();
  }
  xvfb.terminate();
  xvfb.waitForFinished(3000);
  return result;
}
