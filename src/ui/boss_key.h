#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class BossKeyWindow;
}

namespace ui {

// The boss-key window "设置老板键": the boss hot key with the tray choice, and the
// scheduled exit or shutdown that the five-minute timer carries out.
class BossKeyWindow final : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, owned by `owner` (the main window) when there is one.
  explicit BossKeyWindow(QWidget* owner = nullptr);
  ~BossKeyWindow() override;

  // 热键_确定按钮: registers the chosen key in place of the held one and writes 热键.
  void OnHotKeyOkClicked();
  // 热键_取消按钮: closes the window, saving nothing.
  void OnHotKeyCancelClicked();
  // 关机_确定按钮: the four shutdown controls into the program and section 关机.
  void OnShutdownOkClicked();

 private:
  // Shows the stored key and tray choice and the program's shutdown settings.
  void OnCreated();

  std::unique_ptr<Ui::BossKeyWindow> form_;
};

// The toolbar's "老板键": shows the one boss-key window, made owned by `owner` when there is
// none.
void OpenBossKeyWindow(QWidget* owner);
BossKeyWindow* CurrentBossKeyWindow();

// The boss key pressed: hides a shown window (with the tray icon unless 图标 says
// not), brings a hidden or minimised one back.
void OnBossKeyHotkey(QWidget& window);
// The window's state changed: a minimised window goes to the tray, when something can
// bring it back; otherwise the tray icon goes.
void OnMainWindowStateChanged(QWidget& window);
// Any mouse action on the tray icon: the window back, normal size, centred.
void OnTrayIconEvent(QWidget& window);
// The close question; true when the user chose OK (the program then ends).
bool OnMainWindowCloseQuery();

}  // namespace ui
