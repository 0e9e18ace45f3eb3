#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "session/game_session.h"

namespace Ui {
class ChatRoom;
}

namespace ui {

// The chat-room window "聊天室": the chat lines the handlers write, the channel or
// private partner to write to, and the text to send.
class ChatRoomWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit ChatRoomWindow(QWidget* parent = nullptr);
  ~ChatRoomWindow() override;

  QTextEdit* ChatBox() const;
  QComboBox* CategoryBox() const;
  QLineEdit* TextBox() const;
  QPushButton* SendButton() const;

  // 发送按钮, and Enter in 发送内容框 while no send is under way.
  void OnSendClicked();
  // 发送内容框 changed: a text of 70 GBK bytes or more is reported at once.
  void OnTextChanged();

 private:
  std::unique_ptr<Ui::ChatRoom> form_;
};

// The longest text the game takes is 69 bytes of its GBK encoding.
inline constexpr std::size_t kChatByteLimit = 70;
bool ChatTextTooLong(std::string_view text);

// 聊天室按钮: shows the chat room, made on the first click and again after it was
// closed; a click while it is open raises it.
void OpenChatRoom();
// The chat room while it exists, else null.
ChatRoomWindow* CurrentChatRoom();

// Sends a line to a channel (chat type 0 to 3); 1 when sent. The world-chat request
// unless a test replaces it.
using WorldChatSender =
    std::function<int(session::GameSession& session, int chat_type, std::string_view text)>;
WorldChatSender& ChatRoomWorldSender();

}  // namespace ui
