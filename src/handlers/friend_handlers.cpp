#include "handlers/friend_handlers.h"

#include <algorithm>
#include <array>
#include <limits>

#include "app/program_context.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"
#include "link/send_and_wait.h"
#include "platform/services.h"
#include "protocol/protocol_lookup.h"

namespace handlers {

namespace {

uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | (green << 8) | (blue << 16);  // COLORREF
}

void AppendChatRun(std::string_view text, uint32_t color) {
  platform::LogFont font;
  font.color = color;
  platform::Ui().AppendRichText(platform::RichTextBox::Chat, text, font);
}

// Whether an integer fits the wire type the definition gives the field.
bool FitsField(std::string_view type, int64_t value) {
  struct Range {
    std::string_view type;
    int64_t low;
    int64_t high;
  };
  constexpr std::array<Range, 8> kRanges{{
      {"Num", 0, std::numeric_limits<int64_t>::max()},
      {"Long", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},
      {"Int", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
      {"UnsignedInt", 0, std::numeric_limits<uint32_t>::max()},
      {"Short", std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()},
      {"UnsignedShort", 0, std::numeric_limits<uint16_t>::max()},
      {"Byte", std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()},
      {"UnsignedByte", 0, std::numeric_limits<uint8_t>::max()},
  }};
  for (const Range& range : kRanges) {
    if (range.type == type) return value >= range.low && value <= range.high;
  }
  return false;
}

}  // namespace

void HandleFriendResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer) {
  static constexpr ActionEntry kTable[] = {
      {"Chat", OnFriendChat},
      {"Get_friend_list", OnFriendGetFriendList},
      {"Get_friend_online_list", OnFriendGetFriendOnlineList},
      {"Inputing", IgnoreAnswer},
      {"Notify_contest", OnFriendNotifyContest},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnFriendChat(session::GameSession&, const protocol::JsonValue& answer) {
  platform::UiServices& ui = platform::Ui();
  if (!ui.ChatRoomExists()) return;
  const std::string message = ReadText(answer, "message");
  // Command lines that copies of this program exchange are neither shown nor a partner.
  if (message.starts_with("CMD_")) return;
  const std::string nickname = ReadText(answer, "nickname");
  AppendChatRun("私聊", Rgb(0, 128, 128));
  if (ReadInt(answer, "role_id") == 51) {
    AppendChatRun("♂", Rgb(0, 128, 0));
  } else {
    AppendChatRun("♀", Rgb(255, 0, 255));
  }
  AppendChatRun(nickname + "(Lv." + std::to_string(ReadInt(answer, "level")) + "):",
                Rgb(192, 96, 0));
  AppendChatRun(message + "\r\n", Rgb(255, 255, 255));

  const int64_t pid = ReadInt64(answer, "pid");
  std::vector<int64_t>& partners = app::Program().chat_partner_ids;
  if (std::find(partners.begin(), partners.end(), pid) != partners.end()) return;
  ui.AddChatCategoryItem(nickname, static_cast<int64_t>(partners.size()) + 1);
  partners.push_back(pid);
}

void OnFriendGetFriendList(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Friend.Get_friend_list", answer);
}

void OnFriendGetFriendOnlineList(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Friend.Get_friend_online_list", answer);
}

void OnFriendNotifyContest(session::GameSession& session, const protocol::JsonValue&) {
  // The refusal names no contest, so one kept arrival stands for all of them.
  RunUnlessBusy(
      session, "Friend.Notify_contest",
      [](session::GameSession& s) { RequestFriendRejectContest(s); }, 1);
}

int RequestFriendChat(session::GameSession& session, int64_t pid, std::string_view text) {
  const protocol::JsonValue fields =
      protocol::RequestFields(app::Program().definitions, "Friend", "Chat");
  if (!FitsField(protocol::JsonMemberText(fields, "pid"), pid)) return 0;
  return protocol::SendRequestAndWait(session, "Friend", "Chat",
                                      RequestParams({{"pid", pid}, {"message", text}}));
}

int RequestFriendRejectContest(session::GameSession& session) {
  return protocol::SendRequestAndWait(session, "Friend", "Reject_contest", "{}",
                                      protocol::WaitOptions().Timeout(0));
}

}  // namespace handlers
