/*
 * Keeps at most one chat-room window at a time and sends the typed line to a private partner or to
 * a fixed channel. The window deletes itself when closed, and the static guarded pointer then
 * reads null, so the next OpenChatRoom builds a new one. OnSendClicked checks the session state
 * and the GBK length. It then calls SendTo, which reads the category box: an item value above zero
 * is a 1-based index into the program's chat_partner_ids, and a value of zero means the item's
 * index is the channel. While a send runs, the button stays disabled; Enter is ignored until it is
 * enabled again.
 */
#include "ui/chat_room.h"

#include <QPointer>
#include <vector>

#include "app/program_context.h"
#include "handlers/friend_handlers.h"
#include "handlers/world_requests.h"
#include "platform/services.h"
#include "platform/text_encoding.h"
#include "ui_chat_room.h"

namespace ui {

namespace {

// QPointer clears itself when the window is deleted, so a closed window is never reused.
QPointer<ChatRoomWindow>& TheChatRoom() {
  static QPointer<ChatRoomWindow> window;
  return window;
}

void Tell(std::string_view text) { platform::Ui().ShowMessageBox("提示", text); }

// Sends the text where the selected item points; false when it says why not instead.
bool SendTo(ChatRoomWindow& window, session::GameSession& session, const std::string& text) {
  QComboBox* category = window.CategoryBox();
  const int index = category->currentIndex();
  const qlonglong value = index >= 0 ? category->itemData(index).toLongLong() : 0;
  if (value != 0) {
    const std::vector<int64_t>& partners = app::Program().chat_partner_ids;
    // Example: a value of 2 with three partners gives partners[1]. A value of 4 with three
    // partners gives 0, and so does a negative value; either case ends in the error message.
    const int64_t pid = value > 0 && static_cast<size_t>(value) <= partners.size()
                            ? partners[static_cast<size_t>(value - 1)]
                            : 0;
    if (pid <= 0) {
      Tell("聊天类型出问题了");
      return false;
    }
    window.SendButton()->setEnabled(false);
    handlers::RequestFriendChat(session, pid, text);
    return true;
  }
  // With item value 0, only indexes up to 3 are channels. An empty box (index -1) is sent as
  // channel 0.
  if (index > 3) {
    Tell("聊天类型出问题了");
    return false;
  }
  // Channel 1 needs a group: without a group id no request is made and the button stays enabled.
  if (index == 1 && session.group.group_id == 0) {
    Tell("你没加入帮派");
    return false;
  }
  window.SendButton()->setEnabled(false);
  // The sender's return value is not checked. An empty sender sends nothing but still counts as
  // sent, so the text is cleared.
  if (const WorldChatSender& send = ChatRoomWorldSender())
    send(session, index < 0 ? 0 : index, text);
  return true;
}

}  // namespace

ChatRoomWindow::ChatRoomWindow(QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::ChatRoom>()) {
  form_->setupUi(this);
  // The fixed channels carry the item value 0; partners count from 1.
  for (int i = 0; i < form_->聊天类别框->count(); ++i) {
    form_->聊天类别框->setItemData(i, QVariant::fromValue<qlonglong>(0));
  }
  connect(form_->发送按钮, &QPushButton::clicked, this, &ChatRoomWindow::OnSendClicked);
  // Enter waits, like the button, for the send under way to end.
  connect(form_->发送内容框, &QLineEdit::returnPressed, this, [this] {
    if (SendButton()->isEnabled()) OnSendClicked();
  });
  connect(form_->发送内容框, &QLineEdit::textChanged, this, &ChatRoomWindow::OnTextChanged);
}

ChatRoomWindow::~ChatRoomWindow() = default;

QTextEdit* ChatRoomWindow::ChatBox() const { return form_->聊天内容框; }
QComboBox* ChatRoomWindow::CategoryBox() const { return form_->聊天类别框; }
QLineEdit* ChatRoomWindow::TextBox() const { return form_->发送内容框; }
QPushButton* ChatRoomWindow::SendButton() const { return form_->发送按钮; }

// Example: 35 two-byte characters make 70 bytes and are too long; 69 bytes pass.
bool ChatTextTooLong(std::string_view text) {
  return platform::GbkByteLength(text) >= kChatByteLimit;
}

void ChatRoomWindow::OnTextChanged() {
  if (ChatTextTooLong(TextBox()->text().toStdString())) Tell("最多发送70个字符");
}

void ChatRoomWindow::OnSendClicked() {
  if (!app::HasProgram() || !app::Program().session) return;
  // The send waits for the answer: hold the session it talks on.
  std::shared_ptr<session::GameSession> session = app::Program().session;
  // Only session states 2 and 3 may send; in any other state the click does nothing and says
  // nothing.
  if (session->state != 2 && session->state != 3) return;
  const std::string text = TextBox()->text().toStdString();
  if (ChatTextTooLong(text)) {
    Tell("最多发送70个字符");
    return;
  }
  // The window may be closed while the send waits.
  QPointer<ChatRoomWindow> self(this);
  // After SendTo the button is enabled again only when the send went out and the window still
  // exists; touching a deleted window's controls would reach freed objects.
  if (!SendTo(*this, *session, text) || !self) return;
  TextBox()->clear();
  SendButton()->setEnabled(true);
}

void OpenChatRoom() {
  QPointer<ChatRoomWindow>& window = TheChatRoom();
  if (!window) {
    // No owner: it deletes itself when closed.
    window = std::make_unique<ChatRoomWindow>().release();
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

ChatRoomWindow* CurrentChatRoom() { return TheChatRoom().data(); }

WorldChatSender& ChatRoomWorldSender() {
  // The reference lets a caller replace the sender; every later send uses the replacement.
  static WorldChatSender sender = handlers::RequestWorldChat;
  return sender;
}

}  // namespace ui
