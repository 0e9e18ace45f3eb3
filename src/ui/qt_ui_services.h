#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QWidget>
#include <memory>

#include "platform/ui_services.h"
#include "ui/captcha_dialog.h"
#include "ui/main_window.h"
#include "ui/x11_key_grabber.h"

namespace ui {

// The windows' side of the UI services: runs go into the real rich-text boxes,
// message boxes are real QMessageBoxes. A box that does not exist drops its runs. On the
// offscreen platform nobody sees a box, so each one is also copied to standard error.
class QtUiServices : public platform::UiServices {
 public:
  QtUiServices() = default;
  // Takes a captcha window that is still open along.
  ~QtUiServices() override;
  QtUiServices(const QtUiServices&) = delete;
  QtUiServices& operator=(const QtUiServices&) = delete;

  void SetBox(platform::RichTextBox box, QTextEdit* edit);
  void SetDialogParent(QWidget* parent) { dialog_parent_ = parent; }
  void SetMainWindow(MainWindow* window);

  void AppendRichText(platform::RichTextBox box, std::string_view text,
                      const platform::LogFont& font) override;
  void ShowMessageBox(std::string_view title, std::string_view text,
                      platform::MessageIcon icon = platform::MessageIcon::Information) override;
  void RefreshPanel(platform::Panel panel) override;
  void FillComboBox(std::string_view name, const std::vector<platform::ComboItem>& items,
                    int select) override;
  std::string StartStopCaption() const override;
  void SetReloginEnabled(bool enabled) override;
  void SetLogLabel(std::string_view text) override;
  void HideGameLoginWindow() override;
  void CloseGameLoginWindow() override;
  bool OpenInLoginBrowser(std::string_view address) override;
  std::string LabelText(std::string_view name) const override;
  void SetLabelText(std::string_view name, std::string_view text) override;
  int ListRowCount(std::string_view name) const override;
  std::string ListCellText(std::string_view name, int row, int column) const override;
  void SetListCellText(std::string_view name, int row, int column, std::string_view text) override;
  void ClearList(std::string_view name) override;
  void AppendListRow(std::string_view name, const std::vector<std::string>& cells) override;
  bool OpenCaptchaWindow(std::function<void()> picture_pressed,
                         std::function<void(const std::string&)> confirmed) override;
  void SetCaptchaPicture(const std::vector<uint8_t>& jpeg) override;
  bool CaptchaWindowOpen() const override;
  bool ChatRoomExists() const override;
  void AddChatCategoryItem(std::string_view text, int64_t value) override;
  bool AskOkCancel(std::string_view title, std::string_view text,
                   platform::MessageIcon icon = platform::MessageIcon::Question) override;
  // On X11 only; elsewhere every registration fails.
  int RegisterHotKey(int virtual_key) override;
  bool UnregisterHotKey(int id) override;
  bool ShowTrayIcon(std::string_view tip) override;
  void RemoveTrayIcon() override;

 private:
  template <typename Control>
  Control* Find(std::string_view name) const;

  QPointer<QTextEdit> log_box_;
  QPointer<QTextEdit> chat_box_;
  QPointer<QWidget> dialog_parent_;
  QPointer<MainWindow> main_window_;
  // Without an owner window; deletes itself when closed.
  QPointer<CaptchaDialog> captcha_;
  std::unique_ptr<X11HotKeys> hot_keys_;
  bool hot_keys_tried_ = false;
  std::unique_ptr<QSystemTrayIcon> tray_;
};

QMessageBox::Icon ToQtIcon(platform::MessageIcon icon);

// The tray icon's tip for a text from outside (the nickname): shown as the text it is, never
// as markup.
QString TrayToolTip(std::string_view tip);

// Appends one plain-text run in the given format at the very end and scrolls down.
void AppendRun(QTextEdit& edit, std::string_view text, const platform::LogFont& font);

}  // namespace ui
