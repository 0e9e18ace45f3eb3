#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

class QAction;
class QTreeWidget;

namespace browser {
class WebLoginBrowsers;
}

namespace Ui {
class GameLoginWindow;
}

namespace ui {

// The window 游戏登录: its tabs 网页登录 (the address bar and the browsers' place), 快速登录
// (the account list and its editor) and 登录记录 (the records of past game logins).
// Controls are found by the objectNames of its Designer file.
class GameLoginWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // A non-modal window owned by `owner`; runs the creation handler.
  explicit GameLoginWindow(QWidget* owner);
  ~GameLoginWindow() override;

  void OnGameLoginWindowCreated();
  void LayoutGameLoginWindow();
  void OnLoginTabChanged(int index);
  void OnAccountRowSelected();
  void OnAddAccountClicked();
  void OnModifyAccountClicked();
  void OnCancelAccountEditClicked();
  void OnDeleteAccountClicked();
  void OnSaveAccountsClicked();
  void OnReloadAccountsClicked();
  void OnRecordLoginToggled();
  void OnDeleteLoginRecordClicked();
  void OnLoginRecordDoubleClick();
  // The account list's double-click: logs the selected account in through its portal and
  // writes the new login values back. Returns the row number (from 1) of the account it
  // logged in, 0 when the selection checks refused.
  int OnAccountDoubleClick();

  // The first tab: the address bar, the toolbar and the two browsers.
  void LoadGameAddressList();
  void SaveGameAddress();
  void OnPortalSelected();
  void BrowseGameAddress();
  void OnBrowserToolbar(QAction* button);
  // The browsers, made when the first tab is first shown (or an address is handed over);
  // null before.
  browser::WebLoginBrowsers* Browsers() { return browsers_.get(); }
  browser::WebLoginBrowsers& EnsureBrowsers();
  // The hand-over of a portal login that ended on a page: the first tab laid out, 浏览器1
  // shown (浏览器2 hidden) and sent to `address`; the browser login goes on from there.
  void OpenInFirstBrowser(const std::string& address);

  // The editor position: the account (from 1) loaded into the editor, 0 for none.
  int EditorPosition() const;
  bool FirstLayoutPending() const { return first_layout_; }

  // Hides the window and has it destroyed once no login that runs in its handlers is on the
  // way (and never inside the handler that asked for it).
  void RequestDestruction();
  bool DestructionRequested() const { return destruction_requested_; }

  // Held by a handler for the time its login waits: the window outlives the handler.
  class BusyScope {
   public:
    explicit BusyScope(GameLoginWindow& window);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    GameLoginWindow& window_;
  };

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetEditorPosition(int position);
  void ConnectWebLoginTab();
  void SetMaximizeEnabled(bool enabled);

  void ShowBrowserLoginIds(const std::string& user_id, const std::string& server_id);

  std::unique_ptr<Ui::GameLoginWindow> form_;
  std::unique_ptr<browser::WebLoginBrowsers> browsers_;
  bool first_layout_ = true;
  int busy_ = 0;
  bool destruction_requested_ = false;
};

// The game-login window while it exists, else null.
GameLoginWindow* CurrentGameLoginWindow();

// The window whose lists and controls the login code reaches: the current one; without one,
// the last one created while it still waits for a login of its own to return. A window that a
// newer one replaced is never reached again: its lists no longer match the account list.
GameLoginWindow* LoginControlsWindow();

// The toolbar's 登录游戏: shows the window, creating it (owned by `owner`) when there is none
// or the one there is about to go.
GameLoginWindow& ShowGameLoginWindow(QWidget& owner);

}  // namespace ui
