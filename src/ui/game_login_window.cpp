/*
 * Runs the game-login window: account management, the login-record list and the web-login tab.
 * CurrentWindow is the window ShowGameLoginWindow shows and reuses; NewestWindow is the last one
 * constructed and stays set until that window is deleted. Closing goes through RequestDestruction,
 * which hides the window at once and delays deletion until every BusyScope has ended. A BusyScope
 * is held around logins that run events while they wait. Account edits keep Accounts() and the
 * rows of 帐号_列表框 at the same 1-based positions and save the files after each change. The editor
 * remembers its row as a string property on 帐号_修改按钮.
 */
#include "ui/game_login_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "browser/web_login_browsers.h"
#include "login/account_files.h"
#include "login/login_records.h"
#include "login/portal_login.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "road/enter_game.h"
#include "session/game_session.h"
#include "ui_game_login_window.h"

namespace ui {

namespace {

using platform::MessageIcon;
using session::AccountRecord;

constexpr int kWebLoginTab = 0;
constexpr int kWidth = 940;
constexpr int kHeight = 655;
// Top of the browser area: 36 leaves room for the address bar, and 4 is used while the bar is
// hidden.
constexpr int kBrowserTopBelowBar = 36;
constexpr int kBrowserTopWithoutBar = 4;
constexpr const char* kEditorTag = "tag";
constexpr const char* kGroupCaption = "帐号管理";
constexpr const char* kGroupCaptionBusy = "帐号管理-正在登录...";

// RequestDestruction clears this pointer, so a close followed by a new open builds a new window
// even while the old one still waits to be deleted.
QPointer<GameLoginWindow>& CurrentWindow() {
  static QPointer<GameLoginWindow> window;
  return window;
}

// The last window created, also while it goes: a closed window lives on until the login of
// its own that still waits has returned.
QPointer<GameLoginWindow>& NewestWindow() {
  static QPointer<GameLoginWindow> window;
  return window;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

void Message(const char* text, MessageIcon icon) {
  platform::Ui().ShowMessageBox("提示", text, icon);
}

// The 1-based position of the list's selected row, 0 for none.
int SelectedPosition(const QTreeWidget& list) {
  const QList<QTreeWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? 0 : list.indexOfTopLevelItem(selected.front()) + 1;
}

std::vector<AccountRecord>& Accounts() { return app::Program().account_list; }

}  // namespace

GameLoginWindow::GameLoginWindow(QWidget* owner)
    : QMainWindow(owner), form_(std::make_unique<Ui::GameLoginWindow>()) {
  Ui::GameLoginWindow& f = *form_;
  f.setupUi(this);
  resize(kWidth, kHeight);

  f.后退动作->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  f.前进动作->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  f.刷新动作->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  f.停止动作->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  f.网页登陆动作->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));

  int column = 0;
  for (int width : {80, 80, 120, 80, 120, 170}) f.帐号_列表框->setColumnWidth(column++, width);
  column = 0;
  for (int width : {120, 120, 100, 90, 250}) f.帐号_记录列表框->setColumnWidth(column++, width);
  // Typed zones hold digits and "-" only; the window owns the validator.
  f.帐号_区号框->setValidator(std::make_unique<QRegularExpressionValidator>(
                                  QRegularExpression(QStringLiteral("[0-9-]*")), this)
                                  .release());
  // Stays disabled until OnAccountRowSelected loads a row into the editor.
  f.帐号_修改按钮->setEnabled(false);

  connect(f.选择夹, &QTabWidget::currentChanged, this, &GameLoginWindow::OnLoginTabChanged);
  connect(f.帐号_列表框, &QTreeWidget::currentItemChanged, this,
          [this] { OnAccountRowSelected(); });
  connect(f.帐号_添加按钮, &QPushButton::clicked, this, &GameLoginWindow::OnAddAccountClicked);
  connect(f.帐号_修改按钮, &QPushButton::clicked, this, &GameLoginWindow::OnModifyAccountClicked);
  connect(f.帐号_取消按钮, &QPushButton::clicked, this,
          &GameLoginWindow::OnCancelAccountEditClicked);
  connect(f.删除帐号按钮, &QPushButton::clicked, this, &GameLoginWindow::OnDeleteAccountClicked);
  connect(f.保存帐号按钮, &QPushButton::clicked, this, &GameLoginWindow::OnSaveAccountsClicked);
  connect(f.载入帐号按钮, &QPushButton::clicked, this, &GameLoginWindow::OnReloadAccountsClicked);
  connect(f.登录_记录框, &QCheckBox::clicked, this, &GameLoginWindow::OnRecordLoginToggled);
  connect(f.删除记录按钮, &QPushButton::clicked, this,
          &GameLoginWindow::OnDeleteLoginRecordClicked);
  // Double-clicks are taken from the lists' viewports, so that one on no row is heard too.
  f.帐号_列表框->viewport()->installEventFilter(this);
  f.帐号_记录列表框->viewport()->installEventFilter(this);
  f.网页登录页->installEventFilter(this);
  ConnectWebLoginTab();

  // Its lists are filled through the UI services, which reach the current window's controls.
  CurrentWindow() = this;
  NewestWindow() = this;
  // Must come after both pointers are set, because the list loading reaches the controls through
  // the current window.
  OnGameLoginWindowCreated();
}

GameLoginWindow::~GameLoginWindow() {
  // The browsers go first: their pages are children of the window's place for them.
  browsers_.reset();
}

void GameLoginWindow::OnGameLoginWindowCreated() {
  Ui::GameLoginWindow& f = *form_;
  const app::ProgramGlobals& globals = app::Program().globals;
  // Makes the next layout reserve room for the address bar even before the bar is shown;
  // LayoutGameLoginWindow clears it.
  first_layout_ = true;
  // A missing key reads as "真", so recording logins is on by default.
  f.登录_记录框->setChecked(platform::IniRead(globals.softset_path, "GameLogin", "Update", "真") ==
                            "真");
  f.平台框->clear();
  f.平台框->addItem(QStringLiteral("请选择平台"));
  f.帐号_网站框->clear();
  const platform::IniDocument servers = platform::IniDocument::Load(globals.server_ini_path);
  for (const std::string& section : servers.SectionNames()) {
    // A section appears in 平台框 only when it has weburl and in 帐号_网站框 only when it has serverurl; a
    // section with both appears in both boxes.
    if (!servers.Read(section, "weburl").empty()) f.平台框->addItem(Q(section));
    if (!servers.Read(section, "serverurl").empty()) f.帐号_网站框->addItem(Q(section));
  }
  // The editor starts with no portal chosen.
  f.帐号_网站框->setCurrentIndex(-1);
  if (browsers_) browsers_->State() = {};
  LoadGameAddressList();
  {
    // With signals blocked, refilling the list does not raise currentItemChanged, which would load
    // a row into the editor.
    const QSignalBlocker quiet(f.帐号_列表框);
    login::LoadAccountList();
  }
  login::LoadLoginRecordList();
  // Index 0 is the "请选择平台" prompt. setCurrentIndex does not emit activated, so no page is browsed.
  f.平台框->setCurrentIndex(0);
}

void GameLoginWindow::LayoutGameLoginWindow() {
  Ui::GameLoginWindow& f = *form_;
  // The tab control fills the window between the toolbar and the status bar by its layout.
  if (f.选择夹->currentIndex() == kWebLoginTab) {
    QWidget* page = f.网页登录页;
    const int top =
        f.游戏地址框->isVisible() || first_layout_ ? kBrowserTopBelowBar : kBrowserTopWithoutBar;
    // Example: on a 900×600 page with the bar shown, the browser goes to (2,36) with size 896×564.
    f.浏览器位置->setGeometry(2, top, page->width() - 4, page->height() - top);
    const QRect bar = f.游戏地址框->geometry();
    f.游戏地址框->setGeometry(4, bar.y(), page->width() - 8, bar.height());
    const int aw = f.游戏地址框->width();
    // Example: with an address bar 800 wide, 网址框 becomes 508 wide, 浏览按钮 moves to x 666 and 保存按钮 to
    // x 738.
    f.网址框->resize(aw - 292, f.网址框->height());
    f.浏览按钮->move(aw - 134, f.浏览按钮->y());
    f.保存按钮->move(aw - 62, f.保存按钮->y());
  }
  // Cleared on every call, also from other tabs, so the reserved space applies once only.
  first_layout_ = false;
}

void GameLoginWindow::OnLoginTabChanged(int index) {
  if (index == kWebLoginTab) {
    // The web tab keeps the user's width and may be maximised; the other tabs go back to 940×655
    // without a maximise button.
    resize(width(), kHeight);
    SetMaximizeEnabled(true);
  } else {
    if (isMaximized()) showNormal();
    resize(kWidth, kHeight);
    SetMaximizeEnabled(false);
  }
  LayoutGameLoginWindow();
}

void GameLoginWindow::SetMaximizeEnabled(bool enabled) {
  // Returning early avoids the hide and show that a flag change causes.
  if (windowFlags().testFlag(Qt::WindowMaximizeButtonHint) == enabled) return;
  // Changing the flags of a shown window hides it.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowMaximizeButtonHint, enabled);
  if (shown) show();
}

int GameLoginWindow::EditorPosition() const {
  // A missing or empty property converts to 0, which means the editor holds no row.
  return form_->帐号_修改按钮->property(kEditorTag).toString().toInt();
}

void GameLoginWindow::SetEditorPosition(int position) {
  form_->帐号_修改按钮->setProperty(kEditorTag,
                                    position > 0 ? QString::number(position) : QString());
}

void GameLoginWindow::OnAccountRowSelected() {
  Ui::GameLoginWindow& f = *form_;
  QTreeWidgetItem* current = f.帐号_列表框->currentItem();
  const int p = current ? f.帐号_列表框->indexOfTopLevelItem(current) + 1 : 0;
  if (p < 1) return;
  // A list with more rows than Accounts() holds gets a warning, and the editor is left untouched.
  if (p > static_cast<int>(Accounts().size())) {
    Message("帐号信息错误", MessageIcon::Warning);
    return;
  }
  const AccountRecord& entry = Accounts()[static_cast<std::size_t>(p - 1)];
  f.帐号_网站框->setCurrentIndex(-1);
  // A portal that is not in the box makes findText return -1, so the box stays empty.
  f.帐号_网站框->setCurrentIndex(f.帐号_网站框->findText(Q(entry.portal), Qt::MatchExactly));
  SetEditorPosition(p);
  f.帐号_区号框->setText(Q(entry.zone_id));
  f.帐号_帐号框->setText(Q(entry.web_account));
  f.帐号_密码框->setText(Q(entry.web_password));
  f.帐号_GameID框->setText(Q(entry.UserID));
  f.帐号_SvrID框->setText(Q(entry.ServerID));
  f.帐号_URL框->setText(Q(entry.ServerURL));
  f.帐号_修改按钮->setEnabled(true);
}

void GameLoginWindow::OnAddAccountClicked() {
  Ui::GameLoginWindow& f = *form_;
  AccountRecord entry;
  entry.portal = f.帐号_网站框->currentIndex() >= 0 ? S(f.帐号_网站框->currentText()) : "";
  entry.zone = S(f.帐号_区号框->text());
  // The typed zone fills both zone and zone_id.
  entry.zone_id = entry.zone;
  entry.web_account = S(f.帐号_帐号框->text());
  entry.web_password = S(f.帐号_密码框->text());
  entry.UserID = S(f.帐号_GameID框->text());
  entry.ServerID = S(f.帐号_SvrID框->text());
  entry.ServerURL = S(f.帐号_URL框->text());
  if (const std::string problem = login::AccountInputProblem(entry); !problem.empty()) {
    platform::Ui().ShowMessageBox("提示", problem, MessageIcon::Warning);
    return;
  }
  {
    // Blocked so that adding the row selects nothing and leaves the editor as it is.
    const QSignalBlocker quiet(f.帐号_列表框);
    f.帐号_列表框->addTopLevelItem(  // the list owns the row
        std::make_unique<QTreeWidgetItem>(
            QStringList{Q(entry.portal), Q(entry.zone_id), Q(entry.web_account)})
            .release());
  }
  // The row and the account are both appended at the end, so their positions match.
  Accounts().push_back(std::move(entry));
  login::SaveAccountFiles();
}

void GameLoginWindow::OnModifyAccountClicked() {
  Ui::GameLoginWindow& f = *form_;
  const int p = EditorPosition();
  // Both the vector and the list are checked, because a delete or a reload may have shortened
  // either one since the row was chosen.
  if (p < 1 || p > static_cast<int>(Accounts().size()) || p > f.帐号_列表框->topLevelItemCount()) {
    Message("修改的帐号被删除或者帐号信息有误", MessageIcon::Warning);
    return;
  }
  // A copy of the stored record, so fields the editor does not show, such as Time, are kept.
  AccountRecord entry = Accounts()[static_cast<std::size_t>(p - 1)];
  entry.portal = f.帐号_网站框->currentIndex() >= 0 ? S(f.帐号_网站框->currentText()) : "";
  entry.zone = S(f.帐号_区号框->text());
  entry.zone_id = entry.zone;
  entry.web_account = S(f.帐号_帐号框->text());
  entry.web_password = S(f.帐号_密码框->text());
  if (const std::string problem = login::AccountInputProblem(entry); !problem.empty()) {
    platform::Ui().ShowMessageBox("提示", problem, MessageIcon::Warning);
    return;
  }
  QTreeWidgetItem* row = f.帐号_列表框->topLevelItem(p - 1);
  // The three boxes only tell whether the stored login stays.
  if (f.帐号_GameID框->text().isEmpty() || f.帐号_SvrID框->text().isEmpty() ||
      f.帐号_URL框->text().isEmpty()) {
    // Example: clearing only the GameID box drops ServerID, UserID, ServerURL and Time together.
    // When all three boxes are filled, their typed text is not copied; the stored values stay.
    entry.ServerID.clear();
    entry.UserID.clear();
    entry.ServerURL.clear();
    entry.Time.clear();
    row->setText(login::kLoginTimeColumn, QString());
  }
  row->setText(login::kPortalColumn, Q(entry.portal));
  row->setText(login::kZoneColumn, Q(entry.zone_id));
  row->setText(login::kAccountColumn, Q(entry.web_account));
  row->setText(login::kServerIdColumn, Q(entry.ServerID));
  row->setText(login::kGameIdColumn, Q(entry.UserID));
  Accounts()[static_cast<std::size_t>(p - 1)] = std::move(entry);
  login::SaveAccountFiles();
  // The edit ends with the editor cleared and the modify button disabled.
  OnCancelAccountEditClicked();
}

void GameLoginWindow::OnCancelAccountEditClicked() {
  Ui::GameLoginWindow& f = *form_;
  f.帐号_网站框->setCurrentIndex(-1);
  for (QLineEdit* box : {f.帐号_区号框, f.帐号_帐号框, f.帐号_密码框, f.帐号_GameID框,
                         f.帐号_SvrID框, f.帐号_URL框}) {
    box->clear();
  }
  SetEditorPosition(0);
  f.帐号_修改按钮->setEnabled(false);
}

void GameLoginWindow::OnDeleteAccountClicked() {
  Ui::GameLoginWindow& f = *form_;
  const int p = SelectedPosition(*f.帐号_列表框);
  if (p < 1) {
    Message("请选择需要删除的帐号", MessageIcon::Information);
    return;
  }
  if (p > static_cast<int>(Accounts().size())) {
    Message("帐号信息错误", MessageIcon::Warning);
    return;
  }
  // The account is erased before its row is taken, so both lists shift up together.
  Accounts().erase(Accounts().begin() + (p - 1));
  {
    // No other row becomes the selection by itself, and the editor no longer points at a row:
    // its position would now name the account that moved up.
    const QSignalBlocker quiet(f.帐号_列表框);
    // unique_ptr deletes the taken row at the end of the block.
    std::unique_ptr<QTreeWidgetItem> row(f.帐号_列表框->takeTopLevelItem(p - 1));
    f.帐号_列表框->setCurrentItem(nullptr);
    f.帐号_列表框->clearSelection();
  }
  SetEditorPosition(0);
  f.帐号_修改按钮->setEnabled(false);
  login::SaveAccountFiles();
}

void GameLoginWindow::OnSaveAccountsClicked() { login::SaveAccountFiles(); }

void GameLoginWindow::OnReloadAccountsClicked() {
  {
    const QSignalBlocker quiet(form_->帐号_列表框);
    login::LoadAccountList();
  }
  // The positions may name other accounts after the reload.
  SetEditorPosition(0);
  form_->帐号_修改按钮->setEnabled(false);
}

void GameLoginWindow::OnRecordLoginToggled() {
  // Stored as "真" or "假", the values OnGameLoginWindowCreated reads back.
  platform::IniWrite(app::Program().globals.softset_path, "GameLogin", "Update",
                     form_->登录_记录框->isChecked() ? "真" : "假");
}

void GameLoginWindow::OnDeleteLoginRecordClicked() {
  QTreeWidget* list = form_->帐号_记录列表框;
  const int p = SelectedPosition(*list);
  if (p < 1) {
    Message("请选择需要删除的帐号", MessageIcon::Information);
    return;
  }
  // The row is taken first, so its ids are still readable; it is deleted when the function
  // returns.
  std::unique_ptr<QTreeWidgetItem> row(list->takeTopLevelItem(p - 1));
  login::DeleteLoginRecord(S(row->text(login::kRecordServerIdColumn)),
                           S(row->text(login::kRecordGameIdColumn)));
}

void GameLoginWindow::OnLoginRecordDoubleClick() {
  const int p = SelectedPosition(*form_->帐号_记录列表框);
  if (p < 1) {
    Message("请双击需要登录的帐号", MessageIcon::Information);
    return;
  }
  const QTreeWidgetItem* row = form_->帐号_记录列表框->topLevelItem(p - 1);
  // A fresh session that carries only the record's account. The expired flag QuickLogin sets is
  // not read.
  std::shared_ptr<session::GameSession> record = session::MakeBlankSession();
  record->account = login::ReadLoginRecord(S(row->text(login::kRecordServerIdColumn)),
                                           S(row->text(login::kRecordGameIdColumn)));
  // The login waits while window events run: the group box is held so that its end is seen.
  QPointer<QGroupBox> group = form_->帐号记录列表分组框;
  group->setEnabled(false);
  group->setTitle(QString::fromUtf8(kGroupCaptionBusy));
  {
    // While busy_ is above zero, a close only hides the window; deletion waits for this scope's
    // end.
    const BusyScope busy(*this);
    bool expired = false;
    session::QuickLogin(*record, expired);
  }
  if (group) {
    group->setTitle(QString::fromUtf8(kGroupCaption));
    group->setEnabled(true);
  }
}

// Returns the 1-based row that was logged in, or 0 when the click chose no valid account.
int GameLoginWindow::OnAccountDoubleClick() {
  const int p = SelectedPosition(*form_->帐号_列表框);
  if (p < 1) {
    Message("请双击需要登录的帐号", MessageIcon::Information);
    return 0;
  }
  if (static_cast<int>(Accounts().size()) < p) {
    Message("帐号信息错误", MessageIcon::Warning);
    return 0;
  }
  std::shared_ptr<session::GameSession> record = session::MakeBlankSession();
  record->account = Accounts()[static_cast<std::size_t>(p - 1)];
  // The login waits while window events run: the controls are held so that a closed
  // window is seen, and the window itself outlives the handler.
  QPointer<QGroupBox> group = form_->帐号列表分组框;
  group->setEnabled(false);
  group->setTitle(QString::fromUtf8(kGroupCaptionBusy));
  bool login_values = false;
  {
    const BusyScope busy(*this);
    login::PortalLogin(*record, false, login_values);
    if (group) {
      group->setTitle(QString::fromUtf8(kGroupCaption));
      group->setEnabled(true);
    }
    // The row may show another account by now: only the same account takes the values. A
    // window opened meanwhile holds the list, and its check box decides.
    GameLoginWindow* controls = LoginControlsWindow();
    // The results are saved and the row refreshed only when the login produced values, the account
    // at p was replaced, and the controlling window's record box is checked.
    if (login_values && login::ReplaceAccountEntry(p, record->account) && controls &&
        controls->form_->登录_记录框->isChecked()) {
      login::SaveAccountRecord(p);
      login::RefreshAccountRow(p);
    }
  }
  return p;
}

// Hides first so the window vanishes at once. CurrentWindow is cleared only when it still points
// here. deleteLater is called now only when no BusyScope is active; otherwise the last scope to
// end calls it.
void GameLoginWindow::RequestDestruction() {
  hide();
  destruction_requested_ = true;
  if (CurrentWindow() == this) CurrentWindow() = nullptr;
  if (busy_ == 0) deleteLater();
}

GameLoginWindow::BusyScope::BusyScope(GameLoginWindow& window) : window_(window) {
  // Scopes may nest: each adds one, and the count is never left above zero once they all end.
  ++window_.busy_;
}

GameLoginWindow::BusyScope::~BusyScope() {
  // Example: two nested logins make busy_ 2. A close during them only hides the window; when the
  // second scope ends, busy_ reaches 0 and deletion is queued.
  if (--window_.busy_ == 0 && window_.destruction_requested_) window_.deleteLater();
}

void GameLoginWindow::closeEvent(QCloseEvent* event) {
  // Accepting lets Qt close the window; whether and when it is deleted is left to
  // RequestDestruction.
  event->accept();
  RequestDestruction();
}

bool GameLoginWindow::eventFilter(QObject* watched, QEvent* event) {
  // The page takes its new size after the window's: the layout follows the page.
  if (event->type() == QEvent::Resize && watched == form_->网页登录页) LayoutGameLoginWindow();
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == form_->帐号_列表框->viewport()) {
      OnAccountDoubleClick();
      // Returning true keeps the tree from handling the double-click itself.
      return true;
    }
    if (watched == form_->帐号_记录列表框->viewport()) {
      OnLoginRecordDoubleClick();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

GameLoginWindow* CurrentGameLoginWindow() { return CurrentWindow().data(); }

// Falls back to the newest window, which may already be hidden and waiting to be deleted.
GameLoginWindow* LoginControlsWindow() {
  if (GameLoginWindow* current = CurrentWindow().data()) return current;
  return NewestWindow().data();
}

GameLoginWindow& ShowGameLoginWindow(QWidget& owner) {
  QPointer<GameLoginWindow>& window = CurrentWindow();
  // Created only while no current window exists; the owner deletes it if the window is not deleted
  // first.
  if (!window) window = std::make_unique<GameLoginWindow>(&owner).release();  // owner owns it
  window->show();
  window->raise();
  window->activateWindow();
  return *window;
}

}  // namespace ui
