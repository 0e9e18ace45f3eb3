/*
 * Tests the friend-module response handler and the friend chat request. It covers how an incoming
 * chat line is drawn into the chat box and its partner recorded, which actions keep their answer,
 * how a partner id reaches the server, and how a contest challenge is refused. The first tests
 * call HandleFriendResponse on a HandlerProgram session and read the recorded UI runs and context.
 * The later ones build a FriendGame, whose ConnectedGame has a fake server, so the sent requests
 * and their fields can be checked.
 */
#include "handlers/friend_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "platform/event_pump.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing_support::ConnectedGame;

// One run of the chat box: its text and its colour as 0xRRGGBB.
struct ChatRun {
  std::string text;
  uint32_t rgb;
  bool operator==(const ChatRun&) const = default;
};

// Lets gtest print a failing run as its text followed by its colour in hex.
void PrintTo(const ChatRun& r, std::ostream* os) { *os << r.text << " #" << std::hex << r.rgb; }

// Flattens every recorded UI run into its text and a 0xRRGGBB colour. Any run aimed at a box other
// than Chat, or using another face or a size other than 9, fails the test at once, so callers
// compare only words and colours.
std::vector<ChatRun> ChatRuns(const testing_support::RecordingUiServices& ui) {
  std::vector<ChatRun> runs;
  for (const auto& run : ui.runs) {
    EXPECT_EQ(run.box, platform::RichTextBox::Chat);
    EXPECT_EQ(run.font.face, "宋体");
    EXPECT_EQ(run.font.size, 9);
    runs.push_back({run.text, platform::ColorRefToRgb(run.font.color)});
  }
  return runs;
}

// 2^33 + 1: a partner id that needs more than 32 bits and is exact as a real.
constexpr int64_t kBigPid = 8589934593;

// A chat line is drawn as four runs: a fixed label, the sex sign, the name with level, and the
// message ending in CR LF. The partner list and the chat combo grow only for a pid not seen
// before, and the combo item carries the partner's 1-based position in that list.
TEST(FriendChat, ShowsTheLineAndAddsEachNewPartnerOnce) {
  HandlerProgram h;
  auto& ui = h.program.ui;
  auto& partners = h.program.context().chat_partner_ids;
  ui.chat_room_exists = true;

  HandleFriendResponse(h.Session(), "Chat",
                       Answer("{'pid':8589934593,'nickname':'阿青','role_id':51,'level':63,"
                              "'message':'在吗'}"));
  const std::vector<ChatRun> male = {
      {"私聊", 0x008080}, {"♂", 0x008000}, {"阿青(Lv.63):", 0xC06000}, {"在吗\r\n", 0xFFFFFF}};
  EXPECT_EQ(ChatRuns(ui), male);
  EXPECT_EQ(partners, std::vector<int64_t>{kBigPid});
  EXPECT_EQ(ui.chat_category_items, (std::vector<platform::ComboItem>{{"阿青", 1}}));

  // The same partner again: shown, not added; another one: the next position.
  ui.runs.clear();
  HandleFriendResponse(h.Session(), "Chat",
                       Answer("{'pid':8589934593,'nickname':'阿青','role_id':51,'level':63,"
                              "'message':'人呢'}"));
  HandleFriendResponse(h.Session(), "Chat",
                       Answer("{'pid':77,'nickname':'小红','role_id':52,'level':9,"
                              "'message':'hi'}"));
  // Two lines of four runs each, because the repeated partner is still drawn.
  EXPECT_EQ(ChatRuns(ui).size(), 8u);
  // Runs 4 to 7 belong to the second partner's line, so index 5 is its sex sign: role 52 draws ♀
  // in 0xFF00FF where role 51 drew ♂ in 0x008000.
  EXPECT_EQ(ChatRuns(ui)[5], (ChatRun{"♀", 0xFF00FF}));
  EXPECT_EQ(partners, (std::vector<int64_t>{kBigPid, 77}));
  EXPECT_EQ(ui.chat_category_items, (std::vector<platform::ComboItem>{{"阿青", 1}, {"小红", 2}}));
}

// Nothing is drawn, no partner kept and no combo item added when the chat room window does not
// exist. The same holds for a command line such as CMD_MultiMission#12#3, even with the window
// present.
TEST(FriendChat, ShowsAndRecordsNothingWithoutTheWindowOrForACommandLine) {
  struct Case {
    const char* name;
    bool window;
    const char* message;
  };
  const Case cases[] = {
      {"chat room never opened", false, "你好"},
      {"command line", true, "CMD_MultiMission#12#3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerProgram h;
    h.program.ui.chat_room_exists = c.window;
    HandleFriendResponse(h.Session(), "Chat",
                         Answer(std::string("{'pid':5,'nickname':'甲','role_id':51,'level':1,"
                                            "'message':'") +
                                c.message + "'}"));
    EXPECT_TRUE(h.program.ui.runs.empty());
    EXPECT_TRUE(h.program.ui.chat_category_items.empty());
    EXPECT_TRUE(h.program.context().chat_partner_ids.empty());
  }
}

// Only the two list actions, matched with exact letter case, keep their answer in the shared slot,
// where it reads back as double-quoted JSON. Any other action, a lower-case spelling included,
// leaves the slot empty, and none of them draws anything.
TEST(FriendSwitch, KeepsTheListsAndDropsWhatItDoesNotName) {
  struct Case {
    const char* action;
    bool kept;
  };
  const Case cases[] = {{"Get_friend_list", true},
                        {"Get_friend_online_list", true},
                        {"Inputing", false},
                        {"get_friend_list", false},
                        {"Pull_black", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    HandlerProgram h;
    h.program.ui.chat_room_exists = true;
    HandleFriendResponse(h.Session(), c.action, Answer("{'friends':[{'pid':3}]}"));
    EXPECT_EQ(testing::Text(h.Session().responses.shared_answer),
              c.kept ? R"({"friends":[{"pid":3}]})" : "<empty>");
    EXPECT_TRUE(h.program.ui.runs.empty());
  }
}

// A game on the carried definition with the switches installed.
struct FriendGame {
  // Loads the built-in protocol definitions into the session and registers the core response
  // handlers, so the send tests find a Friend module to route through.
  FriendGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
  }
  // Unregisters the handler of every routed module, because registration is not tied to this
  // object and would otherwise carry into the next test.
  ~FriendGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  ConnectedGame g;
  bool loaded = false;
};

// The server is primed with a Friend.Chat answer so the request can complete. RequestFriendChat
// returns 1 once sent, and the server sees the full 33-bit pid and the message with its quotes,
// backslash and brace unchanged.
TEST(FriendChatSend, CarriesTheWholeIdAndTheTextAsTyped) {
  FriendGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  EXPECT_TRUE(protocol::HasResponseHandler("Friend"));
  r.g.server.Answer("Friend.Chat", "Friend.Chat",
                    "{'pid':1,'nickname':'','role_id':0,'level':0,'message':''}");
  const std::string text = "他说\"走'吧\"\\ok}";
  EXPECT_EQ(RequestFriendChat(*r.g.session, kBigPid, text), 1);
  ASSERT_EQ(r.g.server.requests().size(), 1u);
  const protocol::JsonValue& fields = r.g.server.requests()[0].fields;
  EXPECT_EQ(protocol::JsonMemberInt64(fields, "pid"), kBigPid);
  EXPECT_EQ(protocol::JsonMemberText(fields, "message"), text);
}

// With the pid field retyped to Int, an id is sent only when it fits a signed 32-bit value.
// 2147483647 and -5 go out, while 2147483648 (one past the maximum) and kBigPid make
// RequestFriendChat return 0 and send nothing.
TEST(FriendChatSend, AThirtyTwoBitFieldTakesOnlyAnIdThatFits) {
  struct Case {
    int64_t pid;
    bool sent;
  };
  const Case cases[] = {{2147483647, true}, {-5, true}, {2147483648, false}, {kBigPid, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    FriendGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    protocol::JsonValue fields =
        protocol::RequestFields(r.g.program.context().definitions, "Friend", "Chat");
    // The test relies on this change reaching the Friend.Chat definition that the send below
    // encodes pid with.
    protocol::JsonSetMember(fields, "pid", std::string_view("Int"));
    EXPECT_EQ(RequestFriendChat(*r.g.session, c.pid, "x"), c.sent ? 1 : 0);
    if (c.sent) {
      ASSERT_EQ(r.g.server.requests().size(), 1u);
      EXPECT_EQ(protocol::JsonMemberInt64(r.g.server.requests()[0].fields, "pid"), c.pid);
    } else {
      EXPECT_TRUE(r.g.server.requests().empty());
    }
  }
}

// The contest notice is answered with Friend.Reject_contest and empty fields. The handler itself
// takes between 300 and 1000 ms before returning, and the request is then awaited for up to one
// more second while events are pumped.
TEST(FriendContest, EveryChallengeIsRefusedWithoutWaitingForTheAnswer) {
  FriendGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  const int64_t start = r.g.Now();
  HandleFriendResponse(*r.g.session, "Notify_contest", Answer("{}"));
  const int64_t took = r.g.Now() - start;
  platform::WaitPumpingUntil(r.g.program.clock, 1000,
                             [&] { return !r.g.server.requests().empty(); });
  ASSERT_EQ(r.g.server.RequestKeys(), std::vector<std::string>{"Friend.Reject_contest"});
  EXPECT_EQ(protocol::JsonToText(r.g.server.requests()[0].fields), "{}");
  EXPECT_GE(took, 300);
  EXPECT_LT(took, 1000);
  EXPECT_TRUE(r.g.program.ui.runs.empty());
}

}  // namespace
}  // namespace handlers
