// The first tab of the game-login window: the address bar, the toolbar and the browsers.
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "app/program_context.h"
#include "browser/web_login_browsers.h"
#include "browser/web_login_view.h"
#include "login/game_address_file.h"
#include "login/portal_addresses.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "ui/game_login_window.h"
#include "ui_game_login_window.h"

namespace ui {

namespace {

constexpr int kWebLoginTab = 0;
constexpr int kStatusParts = 4;
constexpr const char* kAddressHint = "请输入登陆网址";

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* StatusPart(QStatusBar& bar, int part) {
  return bar.findChild<QLabel*>(QStringLiteral("状态条1_%1").arg(part));
}

}  // namespace

void GameLoginWindow::ConnectWebLoginTab() {
  Ui::GameLoginWindow& f = *form_;
  for (int part = 0; part < kStatusParts; ++part) {
    auto label = std::make_unique<QLabel>();
    label->setObjectName(QStringLiteral("状态条1_%1").arg(part));
    label->setMinimumWidth(120);
    f.状态条1->addWidget(label.release());  // the status bar owns its parts
  }
  connect(f.保存按钮, &QPushButton::clicked, this, &GameLoginWindow::SaveGameAddress);
  connect(f.浏览按钮, &QPushButton::clicked, this, &GameLoginWindow::BrowseGameAddress);
  // Only the user's choice browses; filling the box at creation does not.
  connect(f.平台框, &QComboBox::activated, this, [this] { OnPortalSelected(); });
  for (QAction* button : f.顶部工具条->actions()) {
    connect(button, &QAction::triggered, this, [this, button] { OnBrowserToolbar(button); });
  }
}

void GameLoginWindow::LoadGameAddressList() {
  QComboBox* box = form_->网址框;
  if (box->count() == 0) {
    for (const std::string& start : login::PortalAddresses().start_addresses)
      box->addItem(Q(start));
  }
  for (const std::string& address : login::LoadGameAddresses(app::Program().globals.webaddr_path)) {
    box->addItem(Q(address));
  }
  box->setEditText(QString::fromUtf8(kAddressHint));
}

void GameLoginWindow::SaveGameAddress() {
  const std::string address = form_->网址框->currentText().toStdString();
  switch (login::SaveGameAddress(app::Program().globals.webaddr_path, address)) {
    case login::SaveAddressResult::kAlreadyListed:
      platform::Ui().ShowMessageBox("提示", "已在列表中", platform::MessageIcon::Information);
      return;
    case login::SaveAddressResult::kSaved:
      form_->网址框->insertItem(0, Q(address));
      form_->网址框->setEditText(Q(address));
      platform::Ui().ShowMessageBox("提示", "保存成功", platform::MessageIcon::Information);
      return;
    case login::SaveAddressResult::kFailed:
      platform::Ui().ShowMessageBox("提示", "保存失败", platform::MessageIcon::Warning);
      return;
  }
}

void GameLoginWindow::OnPortalSelected() {
  const std::string section = form_->平台框->currentText().toStdString();
  form_->网址框->setEditText(
      Q(platform::IniRead(app::Program().globals.server_ini_path, section, "weburl", "")));
  BrowseGameAddress();
}

void GameLoginWindow::BrowseGameAddress() {
  EnsureBrowsers().Visible().Navigate(form_->网址框->currentText().toStdString());
}

void GameLoginWindow::OnBrowserToolbar(QAction* button) {
  const QString tip = button->toolTip();
  if (tip == QStringLiteral("网页登陆")) {
    Ui::GameLoginWindow& f = *form_;
    f.选择夹->setCurrentIndex(kWebLoginTab);
    const bool shown = !f.游戏地址框->isHidden();
    button->setChecked(!shown);
    f.游戏地址框->setVisible(!shown);
    LayoutGameLoginWindow();
    return;
  }
  browser::WebLoginView& view = EnsureBrowsers().Visible();
  if (tip == QStringLiteral("后退")) view.back();
  if (tip == QStringLiteral("前进")) view.forward();
  if (tip == QStringLiteral("停止")) view.Stop();
  if (tip == QStringLiteral("刷新")) view.reload();
}

// The browser engine costs much memory and several processes: it starts on the first use
// of the web tab (an address browsed, a portal chosen, a toolbar button, a hand-over), never
// for a quick or script login that only passes through the window.
browser::WebLoginBrowsers& GameLoginWindow::EnsureBrowsers() {
  if (!browsers_) {
    browser::WebLoginBrowsers::Callbacks callbacks;
    callbacks.show_ids = [this](const std::string& user_id, const std::string& server_id) {
      ShowBrowserLoginIds(user_id, server_id);
    };
    // The game entry may ask for the window's end while a browser's handler waits.
    callbacks.hold = [this](const std::function<void()>& handler) {
      const BusyScope busy(*this);
      handler();
    };
    browsers_ = std::make_unique<browser::WebLoginBrowsers>(*form_->浏览器位置, callbacks);
  }
  return *browsers_;
}

void GameLoginWindow::OpenInFirstBrowser(const std::string& address) {
  form_->选择夹->setCurrentIndex(kWebLoginTab);
  LayoutGameLoginWindow();
  EnsureBrowsers().OpenInFirst(address);
}

void GameLoginWindow::ShowBrowserLoginIds(const std::string& user_id,
                                          const std::string& server_id) {
  StatusPart(*form_->状态条1, 1)->setText(Q(user_id));
  StatusPart(*form_->状态条1, 3)->setText(Q(server_id));
}

}  // namespace ui
