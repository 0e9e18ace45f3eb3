/*
 * Runs the boss-key window, where a function key is chosen to hide and restore the main window and
 * the automatic exit and shutdown options are set. It also handles the main window's minimize,
 * tray and close events. The window is a single instance held through a QPointer. Its form shows
 * the session's hotkey settings and the program globals, and its OK buttons write them back there
 * and to the account's settings file under 热键 and 关机. The registered hotkey id is kept in the
 * program globals, so the tray logic can tell whether a boss key exists.
 */
#include "ui/boss_key.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <string>

#include "app/program_context.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "session/setting_text.h"
#include "ui/window_hooks.h"
#include "ui_boss_key_window.h"

namespace ui {

namespace {

constexpr int kFirstFunctionKey = 111;  // + the combo's index: F1 is 112

QPointer<BossKeyWindow>& TheBossKeyWindow() {
  // QPointer becomes null when the window is deleted, so OpenBossKeyWindow builds a new one after
  // a close.
  static QPointer<BossKeyWindow> window;
  return window;
}

void Tell(std::string_view text) { platform::Ui().ShowMessageBox("提示", text); }

session::GameSession* CurrentSession() {
  // Null when there is no program or no session; every caller checks for this.
  return app::HasProgram() ? app::Program().session.get() : nullptr;
}

std::string Nickname() {
  const session::GameSession* session = CurrentSession();
  return session ? session->player.nickname : std::string();
}

bool NoTrayIcon() {
  const session::GameSession* session = CurrentSession();
  return session && session->settings.hotkey_no_tray_icon;
}

void ShowNormalAgain(QWidget& window) {
  window.show();
  // The minimized bit is cleared and showNormal is called, so a minimized window returns at its
  // normal size.
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.showNormal();
}

}  // namespace

BossKeyWindow::BossKeyWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), form_(std::make_unique<Ui::BossKeyWindow>()) {
  form_->setupUi(this);
  connect(form_->热键_确定按钮, &QPushButton::clicked, this, &BossKeyWindow::OnHotKeyOkClicked);
  connect(form_->热键_取消按钮, &QPushButton::clicked, this, &BossKeyWindow::OnHotKeyCancelClicked);
  connect(form_->关机_确定按钮, &QPushButton::clicked, this, &BossKeyWindow::OnShutdownOkClicked);
  OnCreated();
}

BossKeyWindow::~BossKeyWindow() = default;

void BossKeyWindow::OnCreated() {
  const session::GameSession* session = CurrentSession();
  const int key = session ? session->settings.hotkey : 0;
  // A stored value outside the combo's items shows as item 0 instead of an invalid index.
  form_->热键组合框->setCurrentIndex(key >= 0 && key < form_->热键组合框->count() ? key : 0);
  form_->图标选择框->setChecked(NoTrayIcon());
  // Without a program, the shutdown boxes keep their form defaults.
  if (!app::HasProgram()) return;
  const app::ProgramGlobals& globals = app::Program().globals;
  form_->自动关软件框->setChecked(globals.auto_exit != 0);
  form_->自动关机框->setChecked(globals.auto_shutdown != 0);
  form_->关机强制框->setChecked(globals.shutdown_forced != 0);
  const int hour = globals.shutdown_time;
  form_->关机时间框->setCurrentIndex(hour >= 0 && hour < form_->关机时间框->count() ? hour : 0);
}

void BossKeyWindow::OnHotKeyOkClicked() {
  session::GameSession* session = CurrentSession();
  if (!session || session->player.nickname.empty()) {
    Tell("未登录游戏，无法设置热键！");
    return;
  }
  platform::UiServices& ui = platform::Ui();
  int32_t& hotkey_id = app::Program().globals.hotkey_id;
  const int held = hotkey_id;
  // A held key is released first, whether it is being replaced or cleared.
  if (held != 0 && !ui.UnregisterHotKey(held)) {
    Tell("原热键撤销失败！");
    // No second key may be registered beside the one that stays.
    form_->热键分组框->hide();
    return;
  }
  // An index of -1 (nothing chosen) counts as 0, meaning no key. Index 1 registers 112, which is
  // F1.
  const int index = std::max(form_->热键组合框->currentIndex(), 0);
  if (index == 0) {
    if (held != 0) {
      Tell("原热键已撤销！");
      hotkey_id = 0;
    }
  } else {
    // A return of 0 means failure; it is stored as is, so no key is held afterwards.
    hotkey_id = ui.RegisterHotKey(kFirstFunctionKey + index);
    Tell(hotkey_id != 0 ? "设置热键成功！" : "设置热键失败！");
  }
  // The choice is kept even when registration failed.
  session->settings.hotkey = index;
  session->settings.hotkey_no_tray_icon = form_->图标选择框->isChecked();
  const std::string& path = session->settings.settings_path;
  // Without a settings path, the choice stays in memory only.
  if (path.empty()) return;
  platform::IniWrite(path, "热键", "KEY", std::to_string(index));
  platform::IniWrite(path, "热键", "图标",
                     session::EncodeSettingBool(session->settings.hotkey_no_tray_icon));
}

void BossKeyWindow::OnHotKeyCancelClicked() { close(); }

void BossKeyWindow::OnShutdownOkClicked() {
  if (!app::HasProgram()) return;
  app::ProgramGlobals& globals = app::Program().globals;
  globals.auto_exit = form_->自动关软件框->isChecked() ? 1 : 0;
  globals.auto_shutdown = form_->自动关机框->isChecked() ? 1 : 0;
  // The time combo's index is stored as the hour, and OnCreated reads it back the same way.
  globals.shutdown_time = std::max(form_->关机时间框->currentIndex(), 0);
  globals.shutdown_forced = form_->关机强制框->isChecked() ? 1 : 0;
  const session::GameSession* session = CurrentSession();
  const std::string path = session ? session->settings.settings_path : std::string();
  // The globals change either way; the file is written only when the session has a settings path.
  if (path.empty()) return;
  platform::IniWrite(path, "关机", "自动关软件", session::EncodeSettingBool(globals.auto_exit));
  platform::IniWrite(path, "关机", "自动关机", session::EncodeSettingBool(globals.auto_shutdown));
  platform::IniWrite(path, "关机", "关机时间", std::to_string(globals.shutdown_time));
  platform::IniWrite(path, "关机", "关机强制", session::EncodeSettingBool(globals.shutdown_forced));
}

void OpenBossKeyWindow(QWidget* owner) {
  QPointer<BossKeyWindow>& window = TheBossKeyWindow();
  if (!window) {
    // It deletes itself when closed, or goes with its owner.
    window = std::make_unique<BossKeyWindow>(owner).release();
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

BossKeyWindow* CurrentBossKeyWindow() { return TheBossKeyWindow().data(); }

void OnBossKeyHotkey(QWidget& window) {
  platform::UiServices& ui = platform::Ui();
  // Hidden and minimized both restore the window and drop the tray icon. Otherwise the window
  // hides and the tray shows the nickname, unless hotkey_no_tray_icon is set.
  if (window.isHidden()) {
    ShowNormalAgain(window);
    ui.RemoveTrayIcon();
  } else if (window.isMinimized()) {
    ShowNormalAgain(window);
    ui.RemoveTrayIcon();
  } else {
    window.hide();
    if (!NoTrayIcon()) {
      const std::string nickname = Nickname();
      ui.ShowTrayIcon(nickname.empty() ? "未登录" : nickname);
    }
  }
}

void OnMainWindowStateChanged(QWidget& window) {
  platform::UiServices& ui = platform::Ui();
  if (!window.isMinimized()) {
    ui.RemoveTrayIcon();
    return;
  }
  const session::GameSession* session = CurrentSession();
  bool tray = false;
  // Before login (no session, or state 0), the tray icon always shows 未登录, even with
  // hotkey_no_tray_icon set.
  if (!session || session->state == 0) {
    tray = ui.ShowTrayIcon("未登录");
  } else if (!NoTrayIcon()) {
    tray = ui.ShowTrayIcon(Nickname());
  }
  // Hidden without a tray icon, only the boss key can bring the window back.
  const bool boss_key = app::HasProgram() && app::Program().globals.hotkey_id != 0;
  if (tray || boss_key) window.hide();
}

void OnTrayIconEvent(QWidget& window) {
  ShowNormalAgain(window);
  platform::Ui().RemoveTrayIcon();
  // Falls back to the primary screen, then centres the frame on that screen's available area.
  if (const QScreen* screen =
          window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

bool OnMainWindowCloseQuery() {
  if (!platform::Ui().AskOkCancel("退出", "确定要退出吗？", platform::MessageIcon::Question)) {
    return false;
  }
  // The end_program hook is optional. Returning true lets the close go ahead; Cancel returns false
  // and keeps the window.
  if (Hooks().end_program) Hooks().end_program(0);
  return true;
}

}  // namespace ui
