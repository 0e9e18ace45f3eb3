#include "ui/qt_ui_services.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "app/program_context.h"
#include "ui/boss_key.h"
#include "ui/chat_room.h"
#include "ui/game_login_window.h"
#include "ui/main_window.h"
#include "ui/panel_refresh.h"
#include "ui/road_controls.h"
#include "ui/settings_binding.h"

namespace ui {

namespace {

// The copy of a message box for standard error: "[消息框] title: text", line breaks kept.
std::string MessageBoxEcho(std::string_view title, std::string_view text) {
  std::string echo = "[消息框] ";
  echo += title;
  echo += ": ";
  // The program's texts break lines with CR LF; a terminal wants LF alone.
  for (char c : text) {
    if (c != '\r') echo += c;
  }
  echo += '\n';
  return echo;
}

}  // namespace

void QtUiServices::SetBox(platform::RichTextBox box, QTextEdit* edit) {
  if (box == platform::RichTextBox::Log) {
    log_box_ = edit;
  } else {
    chat_box_ = edit;
  }
}

void QtUiServices::AppendRichText(platform::RichTextBox box, std::string_view text,
                                  const platform::LogFont& font) {
  QTextEdit* edit = box == platform::RichTextBox::Log ? log_box_.data() : chat_box_.data();
  if (!edit && box == platform::RichTextBox::Chat && CurrentChatRoom()) {
    edit = CurrentChatRoom()->ChatBox();
  }
  if (edit) AppendRun(*edit, text, font);
}

namespace {

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void QtUiServices::ShowMessageBox(std::string_view title, std::string_view text,
                                  platform::MessageIcon icon) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    const std::string echo = MessageBoxEcho(title, text);
    std::fwrite(echo.data(), 1, echo.size(), stderr);
    std::fflush(stderr);
  }
  QMessageBox box(ToQtIcon(icon),
                  QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, dialog_parent_.data());
  box.exec();
}

QMessageBox::Icon ToQtIcon(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::Warning:
      return QMessageBox::Warning;
    case platform::MessageIcon::Error:
      return QMessageBox::Critical;
    case platform::MessageIcon::Question:
      return QMessageBox::Question;
    case platform::MessageIcon::Information:
      break;
  }
  return QMessageBox::Information;
}

void QtUiServices::SetMainWindow(MainWindow* window) {
  main_window_ = window;
  dialog_parent_ = window;
  SetBox(platform::RichTextBox::Log, window ? window->LogBox() : nullptr);
}

void QtUiServices::RefreshPanel(platform::Panel panel) {
  if (!main_window_) return;
  if (panel == platform::Panel::VersionStatus) ShowVersionStatus(*main_window_);
  if (panel == platform::Panel::SettingsControls && app::HasProgram() && app::Program().session) {
    ShowSettingsInControls(*main_window_, app::Program().session->settings);
  }
  RefreshWindowPanel(*main_window_, panel);
}

void QtUiServices::FillComboBox(std::string_view name,
                                const std::vector<platform::ComboItem>& items, int select) {
  auto* box = Find<QComboBox>(name);
  if (!box) return;
  box->clear();
  for (const platform::ComboItem& item : items) {
    box->addItem(QString::fromStdString(item.text), QVariant::fromValue<qlonglong>(item.value));
  }
  if (select >= 0 && select < box->count()) box->setCurrentIndex(select);
}

std::string QtUiServices::StartStopCaption() const {
  const QAction* item = main_window_ ? TopToolbarItem(*main_window_, kStartStopItem) : nullptr;
  return item ? item->text().toStdString() : std::string();
}

void QtUiServices::SetReloginEnabled(bool enabled) {
  if (QAction* item = main_window_ ? TopToolbarItem(*main_window_, kReloginItem) : nullptr) {
    item->setEnabled(enabled);
  }
}

void QtUiServices::SetLogLabel(std::string_view text) {
  if (main_window_) {
    main_window_->LogLabel()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
}

void QtUiServices::HideGameLoginWindow() {
  if (GameLoginWindow* window = CurrentGameLoginWindow()) window->hide();
}

void QtUiServices::CloseGameLoginWindow() {
  if (GameLoginWindow* window = CurrentGameLoginWindow()) window->RequestDestruction();
}

bool QtUiServices::OpenInLoginBrowser(std::string_view address) {
  if (!main_window_) return false;
  ShowGameLoginWindow(*main_window_).OpenInFirstBrowser(std::string(address));
  return true;
}

void AppendRun(QTextEdit& edit, std::string_view text, const platform::LogFont& font) {
  QString run = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Lines end in CR LF in the program's texts; the box wants one line break.
  run.remove(QLatin1Char('\r'));

  QTextCharFormat format;
  format.setFontFamilies({QString::fromUtf8(font.face.c_str())});
  format.setFontPointSize(font.size > 0 ? font.size : 9);
  format.setFontWeight((font.effects & 1) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(font.effects & 2);
  format.setFontUnderline(font.effects & 4);
  format.setFontStrikeOut(font.effects & 8);
  if (font.offset > 0) format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (font.offset < 0) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (font.color != platform::LogFont::kAutoColor) {
    format.setForeground(QColor::fromRgb(platform::ColorRefToRgb(font.color)));
  }

  QTextCursor cursor(edit.document());
  cursor.movePosition(QTextCursor::End);
  // Inserted as plain text: a server-sent text can never become markup.
  cursor.insertText(run, format);
  if (QScrollBar* bar = edit.verticalScrollBar()) bar->setValue(bar->maximum());
}

namespace {

const GameLoginWindow* GameLoginWindowOf(const QObject& control) {
  for (const QObject* o = control.parent(); o; o = o->parent()) {
    if (const auto* window = qobject_cast<const GameLoginWindow*>(o)) return window;
  }
  return nullptr;
}

}  // namespace

template <typename Control>
Control* QtUiServices::Find(std::string_view name) const {
  const QString object_name = FromUtf8(name);
  Control* control = main_window_ ? main_window_->findChild<Control*>(object_name) : nullptr;
  if (control && !GameLoginWindowOf(*control)) return control;
  // A game-login window closed while its login waits lives on hidden, and a new one may have
  // been opened meanwhile: only the window the login code reaches is ever read or written.
  GameLoginWindow* login = LoginControlsWindow();
  return login ? login->findChild<Control*>(object_name) : nullptr;
}

std::string QtUiServices::LabelText(std::string_view name) const {
  const QLabel* label = Find<QLabel>(name);
  return label ? label->text().toStdString() : std::string();
}

void QtUiServices::SetLabelText(std::string_view name, std::string_view text) {
  if (QLabel* label = Find<QLabel>(name)) {
    label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
}

int QtUiServices::ListRowCount(std::string_view name) const {
  const QTreeWidget* list = Find<QTreeWidget>(name);
  return list ? list->topLevelItemCount() : 0;
}

std::string QtUiServices::ListCellText(std::string_view name, int row, int column) const {
  const QTreeWidget* list = Find<QTreeWidget>(name);
  const QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr;
  return item ? item->text(column).toStdString() : std::string();
}

void QtUiServices::SetListCellText(std::string_view name, int row, int column,
                                   std::string_view text) {
  QTreeWidget* list = Find<QTreeWidget>(name);
  if (QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr) {
    item->setText(column, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
}

void QtUiServices::ClearList(std::string_view name) {
  if (QTreeWidget* list = Find<QTreeWidget>(name)) list->clear();
}

void QtUiServices::AppendListRow(std::string_view name, const std::vector<std::string>& cells) {
  QTreeWidget* list = Find<QTreeWidget>(name);
  if (!list) return;
  QStringList texts;
  for (const std::string& cell : cells) texts << QString::fromStdString(cell);
  list->addTopLevelItem(std::make_unique<QTreeWidgetItem>(texts).release());  // the list owns it
}

QtUiServices::~QtUiServices() { delete captcha_.data(); }

bool QtUiServices::OpenCaptchaWindow(std::function<void()> picture_pressed,
                                     std::function<void(const std::string&)> confirmed) {
  // A closed window may still wait for its deletion: it does not count as open.
  if (!CaptchaWindowOpen()) {
    captcha_ = new CaptchaDialog();
    captcha_->show();
  }
  captcha_->SetActions(std::move(picture_pressed), std::move(confirmed));
  captcha_->raise();
  captcha_->activateWindow();
  return true;
}

void QtUiServices::SetCaptchaPicture(const std::vector<uint8_t>& jpeg) {
  if (CaptchaWindowOpen()) captcha_->SetPicture(jpeg);
}

bool QtUiServices::CaptchaWindowOpen() const { return captcha_ && captcha_->isVisible(); }

bool QtUiServices::ChatRoomExists() const { return CurrentChatRoom() != nullptr; }

void QtUiServices::AddChatCategoryItem(std::string_view text, int64_t value) {
  if (ChatRoomWindow* room = CurrentChatRoom()) {
    room->CategoryBox()->addItem(FromUtf8(text), QVariant::fromValue<qlonglong>(value));
  }
}

bool QtUiServices::AskOkCancel(std::string_view title, std::string_view text,
                               platform::MessageIcon icon) {
  if (Offscreen()) {
    const std::string echo = MessageBoxEcho(title, text);
    std::fwrite(echo.data(), 1, echo.size(), stderr);
    std::fflush(stderr);
  }
  QMessageBox box(ToQtIcon(icon), FromUtf8(title), FromUtf8(text),
                  QMessageBox::Ok | QMessageBox::Cancel, dialog_parent_.data());
  return box.exec() == QMessageBox::Ok;
}

int QtUiServices::RegisterHotKey(int virtual_key) {
  if (!hot_keys_tried_) {
    hot_keys_tried_ = true;
    hot_keys_ = X11HotKeys::Create([this](int) {
      if (main_window_) OnBossKeyHotkey(*main_window_);
    });
  }
  return hot_keys_ ? hot_keys_->Table().Register(virtual_key) : 0;
}

bool QtUiServices::UnregisterHotKey(int id) {
  return hot_keys_ && hot_keys_->Table().Unregister(id);
}

bool QtUiServices::ShowTrayIcon(std::string_view tip) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  if (!tray_) {
    tray_ = std::make_unique<QSystemTrayIcon>(
        QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    // Any mouse action on the icon brings the window back.
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(), [this] {
      if (main_window_) OnTrayIconEvent(*main_window_);
    });
  }
  tray_->setToolTip(TrayToolTip(tip));
  tray_->show();
  return true;
}

QString TrayToolTip(std::string_view tip) {
  // A tooltip that looks like markup is drawn as markup: escaped rich text keeps it a text.
  return Qt::convertFromPlainText(FromUtf8(tip));
}

void QtUiServices::RemoveTrayIcon() {
  if (tray_) tray_->hide();
}

}  // namespace ui
