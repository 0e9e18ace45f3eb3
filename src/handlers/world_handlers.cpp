#include "handlers/world_handlers.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "handlers/world_requests.h"

namespace handlers {

namespace {

constexpr int32_t kEchoChannel = 4;
constexpr int32_t kMaleRole = 51;
// Texts repeated in one session; once reached, nothing more is repeated.
constexpr size_t kMaxRepeatedTexts = 256;

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

struct Channel {
  const char* tag;
  uint32_t color;
};

Channel ChannelOf(int32_t chat_type) {
  switch (chat_type) {
    case 0:
      return {"[世界]", Rgb(0, 136, 255)};
    case 1:
      return {"[帮派]", Rgb(0, 224, 128)};
    case 2:
      return {"[队伍]", Rgb(128, 224, 0)};
    case 3:
      return {"[活动]", Rgb(255, 0, 255)};
    default:
      return {"[其他]", Rgb(0, 0, 0)};
  }
}

void AppendChat(std::string_view text, uint32_t color) {
  platform::LogFont font;  // 宋体, 9
  font.color = color;
  app::AppendRichText(platform::RichTextBox::Chat, text, font);
}

// The own lines on the echo channel are sent again. The server may hand a repeat back
// in the same form, so a repeat never starts while one is under way, and a text is
// repeated at most once: no loop with the server or another client.
void RepeatOwnLine(session::GameSession& session, const std::string& text) {
  session::GameSession::ChatEcho& g = session.chat_echo;
  if (g.busy) return;
  const size_t hash = std::hash<std::string>{}(text);
  if (std::find(g.repeated.begin(), g.repeated.end(), hash) != g.repeated.end()) return;
  if (g.repeated.size() >= kMaxRepeatedTexts) return;
  g.repeated.push_back(hash);
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(g.busy);
  RequestWorldChat(session, kEchoChannel, text);
}

}  // namespace

void HandleWorldResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Chat", OnWorldChat},
  };
  DispatchAction(kTable, session, action, answer);
}

// Shown in the chat room's box; while that window does not exist the box takes
// nothing and the line is lost.
void OnWorldChat(session::GameSession& session, const protocol::JsonValue& answer) {
  const int32_t chat_type = ReadInt(answer, "chat_type");
  const std::string message = ReadText(answer, "message");
  if (ReadInt(answer, "message_type") == 0 && chat_type == kEchoChannel &&
      ReadInt64(answer, "player_id") == session.player.player_id) {
    RepeatOwnLine(session, message);
    return;
  }
  // Invitations between users of this program.
  if (message.starts_with("CMD_")) return;

  const Channel channel = ChannelOf(chat_type);
  AppendChat(channel.tag, channel.color);
  if (ReadInt(answer, "role_id") == kMaleRole) {
    AppendChat("♂", Rgb(0, 128, 0));
  } else {
    AppendChat("♀", Rgb(255, 0, 255));
  }
  AppendChat(
      ReadText(answer, "nickname") + "(Lv." + std::to_string(ReadInt(answer, "level")) + "):",
      Rgb(192, 96, 0));
  AppendChat(message + "\r\n", Rgb(255, 255, 255));
}

}  // namespace handlers
