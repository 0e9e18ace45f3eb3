/*
 * Tests how world chat, world situation and worship answers are handled. Table-driven cases feed
 * chat lines to the world handler and read back the coloured runs it writes to the chat box. The
 * later tests load the built-in protocol against a fake game server, so pushed lines travel
 * through the real link and router and outgoing chat requests can be inspected. They also show the
 * player's own echo-channel lines being sent back once per text, with a bound on how many texts
 * each session repeats.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "handlers/world_handlers.h"
#include "handlers/world_requests.h"
#include "handlers/world_situation_handlers.h"
#include "handlers/worship_handlers.h"
#include "link/router.h"
#include "platform/event_pump.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The player's own id, stored in each session so its own lines can be told from others'.
constexpr int64_t kOwnId = 9007199254740993;

// A run of the chat box: its text and its colour as 0xRRGGBB.
struct ChatRun {
  std::string text;
  uint32_t rgb;
  bool operator==(const ChatRun&) const = default;
};

void PrintTo(const ChatRun& r, std::ostream* os) {
  *os << "{" << r.text << " #" << std::hex << r.rgb << "}";
}

// Collects only the runs written to the chat box, checking that each uses the 宋体 face at size 9.
// Each colour is converted to 0xRRGGBB so cases can state it directly.
std::vector<ChatRun> ChatRuns(const testing_support::RecordingUiServices& ui) {
  std::vector<ChatRun> runs;
  for (const auto& run : ui.runs) {
    if (run.box != platform::RichTextBox::Chat) continue;
    EXPECT_EQ(run.font.face, "宋体");
    EXPECT_EQ(run.font.size, 9);
    runs.push_back({run.text, platform::ColorRefToRgb(run.font.color)});
  }
  return runs;
}

// Builds a single-quoted chat answer. The message is pasted in as it stands, so any quotes or
// escapes in it must already be written in the answer's own syntax, as the pushed-line test does.
std::string ChatLine(int64_t player_id, int chat_type, int message_type, int role_id,
                     const std::string& message) {
  return "{'player_id':" + std::to_string(player_id) +
         ",'nickname':'小李','role_id':" + std::to_string(role_id) +
         ",'level':65,'chat_type':" + std::to_string(chat_type) +
         ",'message_type':" + std::to_string(message_type) + ",'message':'" + message + "'}";
}

TEST(WorldHandlers, ChatLinesShowTagGenderNameAndText) {
  HandlerProgram h;
  struct Case {
    const char* name;
    std::string answer;
    std::vector<ChatRun> runs;  // empty: nothing shown
  };
  // A shown line is four runs: the channel tag in its colour, the gender sign, the orange name
  // with level, and the white text ending in CRLF.
  const auto line = [](const char* tag, uint32_t tag_rgb, const char* sign, uint32_t sign_rgb,
                       const std::string& text) {
    return std::vector<ChatRun>{
        {tag, tag_rgb}, {sign, sign_rgb}, {"小李(Lv.65):", 0xC06000}, {text + "\r\n", 0xFFFFFF}};
  };
  // Role 51 shows the male sign; roles 50 and 1 show the female one, as does a missing role. Chat
  // types 0 to 3 have their own tags, and any other type shows [其他] in black. A line whose message
  // begins with a CMD_ command shows nothing, whoever sent it. With every member missing, the name
  // is empty and the level is 0.
  const Case cases[] = {
      {"world, male role", ChatLine(7, 0, 1, 51, "你好"),
       line("[世界]", 0x0088FF, "♂", 0x008000, "你好")},
      {"guild, female role", ChatLine(7, 1, 1, 50, "集合"),
       line("[帮派]", 0x00E080, "♀", 0xFF00FF, "集合")},
      {"team", ChatLine(7, 2, 0, 1, "a"), line("[队伍]", 0x80E000, "♀", 0xFF00FF, "a")},
      {"event", ChatLine(7, 3, 0, 1, "b"), line("[活动]", 0xFF00FF, "♀", 0xFF00FF, "b")},
      {"unknown channel is black", ChatLine(7, 7, 0, 51, "c"),
       line("[其他]", 0x000000, "♂", 0x008000, "c")},
      // Only the echo channel with message type 0 hides the player's own lines.
      {"own line on the world channel", ChatLine(kOwnId, 0, 0, 51, "d"),
       line("[世界]", 0x0088FF, "♂", 0x008000, "d")},
      {"own line, echo channel, other message type", ChatLine(kOwnId, 4, 1, 51, "e"),
       line("[其他]", 0x000000, "♂", 0x008000, "e")},
      {"another player's line on the echo channel", ChatLine(kOwnId - 1, 4, 0, 51, "f"),
       line("[其他]", 0x000000, "♂", 0x008000, "f")},
      // Markup is text like any other.
      {"markup stays text", ChatLine(7, 0, 1, 51, "<b>x</b>&amp;"),
       line("[世界]", 0x0088FF, "♂", 0x008000, "<b>x</b>&amp;")},
      {"invitation", ChatLine(7, 0, 0, 51, "CMD_Hunter#{}"), {}},
      {"invitation from the player", ChatLine(kOwnId, 2, 1, 51, "CMD_MultiMission#{}"), {}},
      {"missing members",
       "{}",
       {{"[世界]", 0x0088FF}, {"♀", 0xFF00FF}, {"(Lv.0):", 0xC06000}, {"\r\n", 0xFFFFFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    s.player.player_id = kOwnId;
    h.program.ui.runs.clear();
    HandleWorldResponse(s, "Chat", Answer(c.answer));
    EXPECT_EQ(ChatRuns(h.program.ui), c.runs);
    // Chat lines go only to the chat box; no case writes a log line.
    EXPECT_TRUE(testing::LogLines(h.program.ui).empty());
  }
  h.program.ui.runs.clear();
  // The lowercase action does not reach the chat code, so nothing at all is written.
  HandleWorldResponse(h.Session(), "chat", Answer(ChatLine(7, 0, 1, 51, "x")));
  EXPECT_TRUE(h.program.ui.runs.empty());
}

TEST(WorldSituationHandlers, InfoIsKeptInItsOwnSlot) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  // Both slots start with distinct texts, so a write to the wrong slot would show.
  s.responses.world_situation = Answer("{'old':1}");
  s.responses.shared_answer = Answer("{'shared':1}");
  const protocol::JsonValue info = Answer("{'defiers':[{'defier_id':3,'nick':'甲','is_win':0}]}");
  HandleWorldSituationResponse(s, "Info", info);
  EXPECT_EQ(protocol::JsonToText(s.responses.world_situation), protocol::JsonToText(info));
  EXPECT_EQ(protocol::JsonToText(s.responses.shared_answer), R"({"shared":1})");
  // Only Info stores the answer; Reset leaves the kept situation as it was.
  HandleWorldSituationResponse(s, "Reset", Answer("{'defiers':[]}"));
  EXPECT_EQ(protocol::JsonToText(s.responses.world_situation), protocol::JsonToText(info));
}

TEST(WorshipHandlers, CelebritiesAreKeptAndWorshipIsLogged) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"celebrities",
       "Celebritys",
       "{'left_num':2,'players':[{'pid':5,'nick':'乙'}]}",
       [](Records& r) { r.shared_answer = R"({"left_num":2,"players":[{"pid":5,"nick":"乙"}]})"; },
       {}},
      {"worship whatever the answer", "Worship", "{'result':0}", nullptr, {"[名人堂]膜拜成功"}},
      {"unknown", "Celebrity", "{'left_num':2}", nullptr, {}},
  };
  // The shared answer starts as an old text, so only the Celebritys case, which keeps its answer
  // there, changes it.
  h.RunCases(HandleWorshipResponse, cases,
             [](session::GameSession& s) { s.responses.shared_answer = Answer("{'old':1}"); });
}

// A game with the switches installed and the player's own id.
struct ChatGame {
  // Loads the built-in protocol into the connected game's session and installs the module
  // handlers, so answers from the fake server are routed to them.
  ChatGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    g.session->player.player_id = kOwnId;
  }
  // Removes every routed module's handler, so the next test starts without handlers left over from
  // this one.
  ~ChatGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  ConnectedGame g;
  bool loaded = false;
};

TEST(WorldHandlers, APushedChatLineReachesTheChatBoxAsPlainText) {
  ChatGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  r.g.server.Push("World.Chat", ChatLine(42, 0, 1, 51, "<i>来</i> \\\"x\\\" it\\u0027s"));
  // Pumps events for up to 2000 on the program's clock until all four runs of the line have
  // arrived.
  platform::WaitPumpingUntil(r.g.program.clock, 2000,
                             [&] { return ChatRuns(r.g.program.ui).size() == 4; });
  const std::vector<ChatRun> want = {{"[世界]", 0x0088FF},
                                     {"♂", 0x008000},
                                     {"小李(Lv.65):", 0xC06000},
                                     {"<i>来</i> \"x\" it's\r\n", 0xFFFFFF}};
  EXPECT_EQ(ChatRuns(r.g.program.ui), want);
  // A line from another player on the world channel sends nothing back.
  EXPECT_TRUE(r.g.server.requests().empty());
}

TEST(WorldHandlers, ChatTextGoesOutWhole) {
  ChatGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // Quotes, a fragment that looks like answer syntax and a trailing backslash must all survive in
  // the sent message.
  const std::string text = "it's \"quoted\" ',{'x':1}\\";
  r.g.server.Answer("World.Chat", "World.Chat", ChatLine(42, 2, 1, 51, "ok"));
  // RequestWorldChat returns 1 here, with the server scripted to answer the request.
  EXPECT_EQ(RequestWorldChat(*r.g.session, 2, text), 1);
  ASSERT_EQ(r.g.server.requests().size(), 1u);
  const protocol::JsonValue& sent = r.g.server.requests()[0].fields;
  EXPECT_EQ(protocol::JsonMemberText(sent, "message"), text);
  EXPECT_EQ(protocol::JsonMemberInt(sent, "chat_type"), 2);
}

// The server hands every repeat back as the player's own echo-channel line: the
// repeat happens once per text, never from inside another repeat.
TEST(WorldHandlers, OwnEchoLinesAreRepeatedOnceAndNeverLoop) {
  ChatGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // Each World.Chat request is pushed straight back as the player's own echo-channel line with the
  // same text. That would feed the repeat again if the repeat were not kept out of itself.
  r.g.server.On("World.Chat", [](FakeGameServer& s, const ReceivedRequest& req) {
    const std::string text = protocol::JsonMemberText(req.fields, "message");
    s.Push("World.Chat", ChatLine(kOwnId, 4, 0, 51, text));
  });
  r.g.server.Push("World.Chat", ChatLine(kOwnId, 4, 0, 51, "回声一"));
  platform::WaitPumpingEvents(r.g.program.clock, 3000);
  // The first push made exactly one request; the line pushed back from inside that repeat made
  // none.
  ASSERT_EQ(r.g.server.RequestKeys(), std::vector<std::string>{"World.Chat"});
  EXPECT_EQ(protocol::JsonMemberText(r.g.server.requests()[0].fields, "message"), "回声一");
  EXPECT_EQ(protocol::JsonMemberInt(r.g.server.requests()[0].fields, "chat_type"), 4);

  // The same text later, outside any repeat: still not again. A new text is.
  r.g.server.Push("World.Chat", ChatLine(kOwnId, 4, 0, 51, "回声一"));
  r.g.server.Push("World.Chat", ChatLine(kOwnId, 4, 0, 51, "回声二"));
  platform::WaitPumpingEvents(r.g.program.clock, 3000);
  ASSERT_EQ(r.g.server.requests().size(), 2u);
  EXPECT_EQ(protocol::JsonMemberText(r.g.server.requests()[1].fields, "message"), "回声二");
  // Own echo-channel lines are hidden, so the chat box stays empty throughout.
  EXPECT_TRUE(ChatRuns(r.g.program.ui).empty());
}

// The bound on repeated texts belongs to a session: once one session has repeated as
// many texts as it may, the next session of the program repeats again.
TEST(WorldHandlers, ANewSessionRepeatsAgainAfterTheFirstReachedItsBound) {
  // The number of distinct texts one session repeats before it stops.
  constexpr int kBound = 256;
  ChatGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  r.g.server.On("World.Chat", [](FakeGameServer& s, const ReceivedRequest& req) {
    // The server answers each repeat with another player's world line, which is not repeated, so
    // the request count equals the number of repeats.
    s.SendToClient(req.client, s.Frame("World.Chat", ChatLine(42, 0, 1, 51, "收到")));
  });
  const auto own_line = [](int n) {
    return Answer(ChatLine(kOwnId, 4, 0, 51, "回声" + std::to_string(n)));
  };
  const std::shared_ptr<session::GameSession> first = r.g.session;
  // 256 distinct texts, each repeated once, use up the first session's bound; the 257th is not
  // sent.
  for (int n = 0; n < kBound; ++n) HandleWorldResponse(*first, "Chat", own_line(n));
  ASSERT_EQ(r.g.server.requests().size(), static_cast<size_t>(kBound));
  HandleWorldResponse(*first, "Chat", own_line(kBound));
  EXPECT_EQ(r.g.server.requests().size(), static_cast<size_t>(kBound));

  // The next session, as a new game entry makes it, on a link of its own.
  const std::shared_ptr<session::GameSession> second = session::MakeBlankSession();
  second->state = 2;
  second->player.player_id = kOwnId;
  second->connection.host = "127.0.0.1";
  second->connection.port = r.g.server.port();
  r.g.program.context().session = second;
  r.g.session = second;
  second->connection.game_link = r.g.Connect(session::LinkKind::Game, "1001.2002");
  ASSERT_TRUE(r.g.connected);
  HandleWorldResponse(*second, "Chat", own_line(kBound));
  ASSERT_EQ(r.g.server.requests().size(), static_cast<size_t>(kBound) + 1);
  const ReceivedRequest& repeat = r.g.server.requests().back();
  // Client 1 is the second session's own link, not the first session's.
  EXPECT_EQ(repeat.client, 1u);
  EXPECT_EQ(protocol::JsonMemberText(repeat.fields, "message"), "回声256");
  // The first session's bound still holds.
  HandleWorldResponse(*first, "Chat", own_line(kBound + 1));
  EXPECT_EQ(r.g.server.requests().size(), static_cast<size_t>(kBound) + 1);
}

}  // namespace
}  // namespace handlers
