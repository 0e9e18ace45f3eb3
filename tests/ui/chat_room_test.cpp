/*
 * Exercises the chat room window: one shared window with four channel items, a 70-GBK-byte limit
 * on a line, which channel a line goes out on and when a send is refused, and how the Friend
 * handler's lines reach the room. ChatProgram saves the world sender, puts a recorder in its place
 * before opening the room, and puts the saved sender back when it is destroyed. Most tests can
 * therefore check the channel and text of each send with no server, and the message boxes are read
 * from the recording UI. The private-line test instead talks to a fake server that answers
 * Friend.Chat, and the last test runs the real Qt services.
 */
#include "ui/chat_room.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "handlers/friend_handlers.h"
#include "link/definition_loader.h"
#include "protocol/json_value.h"
#include "support/connected_game.h"
#include "support/test_program.h"
#include "ui/qt_ui_services.h"

namespace ui {
namespace {

// n Chinese characters (two GBK bytes each) and m ASCII letters.
std::string Text(int chinese, int ascii) {
  std::string s;
  // Per the comment above, each character counts as two bytes and each letter as one, so Text(34,
  // 1) is 69 bytes and Text(35, 1) is 71 bytes.
  for (int i = 0; i < chinese; ++i) s += "汉";
  return s + std::string(static_cast<size_t>(ascii), 'a');
}

// One recorded send. The defaulted == lets whole vectors of sends be compared in EXPECT_EQ.
struct SentLine {
  int chat_type;
  std::string text;
  bool operator==(const SentLine&) const = default;
};

// The chat room on a recording UI, with the channel sends recorded.
struct ChatProgram {
  // real_sender is copied before the hook is replaced, so the destructor can restore it. State 2
  // is one of the two states (2 and 3) in which the channel cases below let a line go out.
  ChatProgram() : real_sender(ChatRoomWorldSender()) {
    Session().state = 2;
    // Every channel index 0 to 3 arrives here with its index as chat_type, as the channel cases
    // show.
    ChatRoomWorldSender() = [this](session::GameSession&, int chat_type, std::string_view text) {
      // The button stays disabled while the line goes out.
      disabled_while_sending.push_back(!room->SendButton()->isEnabled());
      sent.push_back({chat_type, std::string(text)});
      return 1;
    };
    OpenChatRoom();
    // The pointer is kept because later OpenChatRoom calls hand back this same window.
    room = CurrentChatRoom();
  }
  ~ChatProgram() {
    ChatRoomWorldSender() = real_sender;
    // The unique_ptr takes the window CurrentChatRoom reports and deletes it at the end of the
    // destructor, after the sender has been restored.
    std::unique_ptr<ChatRoomWindow> open(CurrentChatRoom());
  }
  session::GameSession& Session() { return *t.context().session; }
  const WorldChatSender real_sender;
  // Checks that every recorded box carries the title 提示, so tests only need to compare the texts.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : t.ui.boxes) {
      EXPECT_EQ(box.title, "提示");
      texts.push_back(box.text);
    }
    return texts;
  }
  // Signals are blocked because a text change of 70 or more bytes raises a box of its own (see
  // TypingTheSeventiethByte). Blocking them leaves only the boxes raised by the send.
  void Type(const std::string& text) {
    room->TextBox()->blockSignals(true);
    room->TextBox()->setText(QString::fromStdString(text));
    room->TextBox()->blockSignals(false);
  }

  testing_support::TestProgram t;
  ChatRoomWindow* room = nullptr;
  std::vector<SentLine> sent;
  std::vector<bool> disabled_while_sending;
};

// All four channel items carry 0 as their data. A second OpenChatRoom returns the window already
// open instead of making another.
TEST(ChatRoom, IsOneWindowWithTheFourChannels) {
  ChatProgram p;
  ASSERT_NE(p.room, nullptr);
  EXPECT_EQ(p.room->windowTitle(), QStringLiteral("聊天室"));
  ASSERT_EQ(p.room->CategoryBox()->count(), 4);
  const char* channels[] = {"世界频道", "帮派频道", "队伍频道", "活动频道"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.room->CategoryBox()->itemText(i), QString::fromUtf8(channels[i]));
    EXPECT_EQ(p.room->CategoryBox()->itemData(i).toLongLong(), 0);
  }
  OpenChatRoom();
  EXPECT_EQ(CurrentChatRoom(), p.room);
}

TEST(ChatRoom, TheLimitIsSeventyGbkBytes) {
  struct Case {
    const char* name;
    std::string text;
    bool sent;
  };
  // 69 bytes is sent but 70 is refused, so a line must stay below 70. On a refusal the typed text
  // is kept, while a sent line empties the box.
  const Case cases[] = {{"69 bytes", Text(34, 1), true},
                        {"70 bytes: 35 Chinese characters", Text(35, 0), false},
                        {"71 bytes", Text(35, 1), false},
                        {"69 ASCII letters", Text(0, 69), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatProgram p;
    p.Type(c.text);
    p.room->SendButton()->click();
    if (c.sent) {
      EXPECT_EQ(p.sent, (std::vector<SentLine>{{0, c.text}}));
      EXPECT_TRUE(p.Boxes().empty());
      EXPECT_TRUE(p.room->TextBox()->text().isEmpty());
    } else {
      EXPECT_TRUE(p.sent.empty());
      EXPECT_EQ(p.Boxes(), std::vector<std::string>{"最多发送70个字符"});
      EXPECT_EQ(p.room->TextBox()->text().toStdString(), c.text);  // the text stays
    }
    // Whether or not the line was sent, the button ends enabled.
    EXPECT_TRUE(p.room->SendButton()->isEnabled());
  }
}

TEST(ChatRoom, TypingTheSeventiethByteSaysSoAtEachChange) {
  ChatProgram p;
  p.room->TextBox()->setText(QString::fromStdString(Text(34, 1)));
  EXPECT_TRUE(p.Boxes().empty());
  // Here setText is not blocked: the change to 70 bytes and the change to 71 bytes each raise a
  // box, and nothing cuts the text.
  p.room->TextBox()->setText(QString::fromStdString(Text(35, 0)));
  p.room->TextBox()->setText(QString::fromStdString(Text(35, 1)));
  EXPECT_EQ(p.Boxes(), (std::vector<std::string>{"最多发送70个字符", "最多发送70个字符"}));
  EXPECT_EQ(p.room->TextBox()->text().toStdString(), Text(35, 1));  // not shortened
}

TEST(ChatRoom, ChannelChoiceAndRefusals) {
  struct Case {
    const char* name;
    int state;
    int group_id;
    int index;
    std::vector<SentLine> sent;
    std::vector<std::string> boxes;
    bool emptied;
  };
  // The channel is the combo index. A guild line needs a non-zero group_id, and without one it is
  // refused with a box. States 0, 1 and 4 refuse silently and keep the text. The event channel
  // goes out in state 3 with group 0.
  const Case cases[] = {
      {"world", 2, 0, 0, {{0, "好"}}, {}, true},
      {"guild with a guild", 3, 88, 1, {{1, "好"}}, {}, true},
      {"guild without one", 2, 0, 1, {}, {"你没加入帮派"}, false},
      {"team", 2, 0, 2, {{2, "好"}}, {}, true},
      {"event", 3, 0, 3, {{3, "好"}}, {}, true},
      {"not in game", 0, 0, 0, {}, {}, false},
      {"logging in", 1, 0, 0, {}, {}, false},
      {"link lost", 4, 0, 0, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatProgram p;
    p.Session().state = c.state;
    p.Session().group.group_id = c.group_id;
    p.room->CategoryBox()->setCurrentIndex(c.index);
    p.Type("好");
    p.room->SendButton()->click();
    EXPECT_EQ(p.sent, c.sent);
    EXPECT_EQ(p.Boxes(), c.boxes);
    EXPECT_EQ(p.room->TextBox()->text().isEmpty(), c.emptied);
    // Every recorded send saw the button disabled. In the refused cases nothing was recorded, so
    // nothing is checked here.
    for (bool disabled : p.disabled_while_sending) EXPECT_TRUE(disabled);
    EXPECT_TRUE(p.room->SendButton()->isEnabled());
  }
}

TEST(ChatRoom, EnterSendsLikeTheButton) {
  ChatProgram p;
  p.Type("走");
  // Emitting returnPressed directly takes the same path as the button, sending on channel 0.
  emit p.room->TextBox()->returnPressed();
  EXPECT_EQ(p.sent, (std::vector<SentLine>{{0, "走"}}));
}

TEST(ChatRoom, APartnerItemWithoutAPartnerIsRefused) {
  // Partner items carry a 1-based position in chat_partner_ids, as the next test shows. With one
  // id stored, 2 is past the end and -1 is below the start, and both give the 聊天类型出问题了 box.
  for (qlonglong value : {2LL, -1LL}) {
    SCOPED_TRACE(value);
    ChatProgram p;
    p.t.context().chat_partner_ids = {77};
    p.room->CategoryBox()->addItem("某人", value);
    p.room->CategoryBox()->setCurrentIndex(4);
    p.Type("在吗");
    p.room->SendButton()->click();
    EXPECT_EQ(p.Boxes(), std::vector<std::string>{"聊天类型出问题了"});
    EXPECT_TRUE(p.sent.empty());
  }
}

// 2^33 + 1: needs all 64 bits of the stored id.
constexpr int64_t kBigPid = 8589934593;

TEST(ChatRoom, APrivateLineCarriesThePartnersWholeId) {
  testing_support::ConnectedGame g;
  ASSERT_TRUE(protocol::LoadBuiltInProtocol(*g.session));
  ASSERT_TRUE(g.connected);
  // The server answers Friend.Chat with a frame of empty values, so the send completes.
  g.server.Answer("Friend.Chat", "Friend.Chat",
                  "{'pid':1,'nickname':'','role_id':0,'level':0,'message':''}");
  // Item data 2 picks the second id, kBigPid. A pid cut to 32 bits would reach the server as 1.
  g.program.context().chat_partner_ids = {5, kBigPid};
  OpenChatRoom();
  std::unique_ptr<ChatRoomWindow> room(CurrentChatRoom());
  room->CategoryBox()->addItem("甲", 1LL);
  room->CategoryBox()->addItem("阿青", 2LL);
  // Index 5 is the sixth item: the four channels, then 甲, then 阿青.
  room->CategoryBox()->setCurrentIndex(5);
  room->TextBox()->setText(QStringLiteral("你好'吗"));
  room->SendButton()->click();
  ASSERT_EQ(g.server.RequestKeys(), std::vector<std::string>{"Friend.Chat"});
  const protocol::JsonValue& fields = g.server.requests()[0].fields;
  EXPECT_EQ(protocol::JsonMemberInt64(fields, "pid"), kBigPid);
  // The single quote in the message reaches the server unchanged.
  EXPECT_EQ(protocol::JsonMemberText(fields, "message"), "你好'吗");
  EXPECT_TRUE(room->TextBox()->text().isEmpty());
  EXPECT_TRUE(room->SendButton()->isEnabled());
}

// The window's services and the Friend handler: lines and partners reach the room
// only while it is open.
TEST(ChatRoom, HandlerLinesReachTheOpenRoomOnly) {
  testing_support::TestProgram t;
  QtUiServices qt_ui;
  // With the Qt services installed, the handler's UI calls reach the real window.
  platform::ScopedServices services({&t.clock, &qt_ui});
  protocol::JsonValue answer;
  ASSERT_TRUE(protocol::JsonParse(
      answer, R"({"pid":8589934593,"nickname":"阿青","role_id":51,"level":63,"message":"在吗"})"));

  EXPECT_FALSE(qt_ui.ChatRoomExists());
  // While no room exists the handler records no partner.
  handlers::OnFriendChat(*t.context().session, answer);
  EXPECT_TRUE(t.context().chat_partner_ids.empty());

  OpenChatRoom();
  ChatRoomWindow* room = CurrentChatRoom();
  EXPECT_TRUE(qt_ui.ChatRoomExists());
  handlers::OnFriendChat(*t.context().session, answer);
  EXPECT_EQ(room->ChatBox()->toPlainText(), QStringLiteral("私聊♂阿青(Lv.63):在吗\n"));
  ASSERT_EQ(room->CategoryBox()->count(), 5);
  EXPECT_EQ(room->CategoryBox()->itemText(4), QStringLiteral("阿青"));
  // The new partner item's data is 1, the 1-based position of kBigPid in chat_partner_ids.
  EXPECT_EQ(room->CategoryBox()->itemData(4).toLongLong(), 1);
  EXPECT_EQ(t.context().chat_partner_ids, std::vector<int64_t>{kBigPid});

  // Closed, the room is gone and its lines with it.
  room->close();
  // The window's deletion is deferred, and flushing DeferredDelete events runs it before the
  // checks below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CurrentChatRoom(), nullptr);
  EXPECT_FALSE(qt_ui.ChatRoomExists());
}

}  // namespace
}  // namespace ui
