/*
 * Checks EnsureCrossServerLink and SendRawPacket against a RoadFixture whose fake game server
 * answers by request key. A cross login asks for server ids (Player.Get_cross_server_id), then a
 * ticket (Player.Get_cross_login_info), then sends Player.Cross_login on a link opened with the
 * sid listed for the requested kind. Here cross_state 2 means logged in and 4 means lost or
 * failed. A ticket that logged in is reused until the link is lost.
 */
#include "road/cross_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "road/road_fixture.h"

namespace session {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Kind 9 maps to index 9, so sid 77; kind 10 maps to sid 55. The hash contains an escaped double
// quote, which must reach the server unchanged.
void ServeTicket(FakeGameServer& server) {
  server.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
               "{'activities':[{'sid':55,'index':10},{'sid':77,'index':9}]}");
  server.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
               "{'info':'tick','time':'1700000200','hash':'h\\\"1'}");
}

// Returns the last request with this key, or null if none came. The pointer points into
// server.requests().
const ReceivedRequest* LastOf(const FakeGameServer& server, const std::string& key) {
  const ReceivedRequest* last = nullptr;
  for (const auto& r : server.requests()) {
    if (r.Key() == key) last = &r;
  }
  return last;
}

TEST(CrossLink, LoggedInOnlyWhenTheServerSaysSo) {
  // kNone sets no reply at all. kClose drops the client as soon as the login arrives.
  enum class Answer { kSuccess, kRefused, kNone, kClose };
  struct Case {
    const char* name;
    Answer answer;
    int cross_state;
    std::vector<std::string> lines;
    bool ticket_kept;
  };
  const Case cases[] = {
      {"accepted", Answer::kSuccess, 2, {"[跨服]登录成功"}, true},
      {"refused", Answer::kRefused, 4, {"[跨服]登录失败"}, false},
      {"never answered", Answer::kNone, 4, {"[跨服]登录未获应答"}, false},
      {"closed meanwhile", Answer::kClose, 4, {"[调试]跨服连接断开"}, false},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    ASSERT_TRUE(f.loaded);
    ServeTicket(f.game);
    switch (c.answer) {
      case Answer::kSuccess:
        f.game.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
        break;
      case Answer::kRefused:
        f.game.Reply("Player.Cross_login", "Player.Cross_login", "{'status':0}");
        break;
      case Answer::kNone:
        break;
      case Answer::kClose:
        f.game.On("Player.Cross_login", [](FakeGameServer& server, const ReceivedRequest& r) {
          server.CloseClient(r.client);
        });
        break;
    }
    std::shared_ptr<GameSession> s = ConnectedSession(f);
    ASSERT_TRUE(s) << c.name;
    // Clears the log so that only the cross login's own lines are compared.
    f.t.ui.runs.clear();
    EnsureCrossServerLink(s, 9);
    // Gives the reply, silence or close half a second of event pumping to take effect.
    platform::WaitPumpingEvents(f.clock, 500);

    EXPECT_EQ(s->cross_state, c.cross_state) << c.name;
    EXPECT_EQ(LogLines(f.t.ui), c.lines) << c.name;
    // The game link itself stays logged in whatever happens on the cross link.
    EXPECT_EQ(s->state, 2) << c.name;
    // The ticket went back as the server gave it, on the link that opened with sid 77.
    const ReceivedRequest* login = LastOf(f.game, "Player.Cross_login");
    ASSERT_NE(login, nullptr) << c.name;
    EXPECT_EQ(f.game.OpeningId(login->client), 77) << c.name;
    EXPECT_EQ(protocol::JsonMemberText(login->fields, "info"), "tick") << c.name;
    EXPECT_EQ(protocol::JsonMemberText(login->fields, "time"), "1700000200") << c.name;
    EXPECT_EQ(protocol::JsonMemberText(login->fields, "hash"), "h\"1") << c.name;
    // A ticket that did not log in is not offered again.
    EXPECT_EQ(s->events.cross_login.info.empty(), !c.ticket_kept) << c.name;
  }
}

TEST(CrossLink, TicketIsFetchedOnlyWhenNoneIsHeld) {
  RoadFixture f;
  ASSERT_TRUE(f.loaded);
  ServeTicket(f.game);
  f.game.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
  std::shared_ptr<GameSession> s = ConnectedSession(f);
  ASSERT_TRUE(s);
  EnsureCrossServerLink(s, 9);
  ASSERT_EQ(s->cross_state, 2);
  // Request count after the first full login, used as the baseline below.
  const size_t after_first = f.game.requests().size();

  // Already up: nothing happens.
  EnsureCrossServerLink(s, 10);
  EXPECT_EQ(f.game.requests().size(), after_first);

  // Another kind while the ticket is held: no requests on the game link, same sid.
  s->cross_state = 0;
  EnsureCrossServerLink(s, 10);
  EXPECT_EQ(s->cross_state, 2);
  EXPECT_EQ(f.game.RequestKeys().back(), "Player.Cross_login");
  EXPECT_EQ(f.game.requests().size(), after_first + 1);
  EXPECT_EQ(f.game.OpeningId(f.game.requests().back().client), 77);

  // After a loss the ticket is gone: ids and ticket are fetched again, the kind's sid used.
  f.game.CloseClient(f.game.requests().back().client);
  platform::WaitPumpingUntil(f.clock, 2000, [&] { return s->cross_state == 4; });
  ASSERT_EQ(s->cross_state, 4);
  EnsureCrossServerLink(s, 10);
  EXPECT_EQ(s->cross_state, 2);
  const std::vector<std::string> keys = f.game.RequestKeys();
  // After the loss, the last three requests are the whole fetch-and-login sequence again.
  EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
            (std::vector<std::string>{"Player.Get_cross_server_id", "Player.Get_cross_login_info",
                                      "Player.Cross_login"}));
  EXPECT_EQ(f.game.OpeningId(f.game.requests().back().client), 55);
}

TEST(CrossLink, UnknownKindOrMissingTicketStillTries) {
  struct Case {
    const char* name;
    int kind;
    bool serve_ticket;
    int64_t opening;
    bool fields_sent;
  };
  const Case cases[] = {
      // No id for the kind: the game server's own si.
      {"kind without an id", 18, true, 7, true},
      // Nothing to log in with: the request goes out without fields.
      {"no ticket", 9, false, 7, false},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    ASSERT_TRUE(f.loaded);
    if (c.serve_ticket) ServeTicket(f.game);
    std::shared_ptr<GameSession> s = ConnectedSession(f);
    ASSERT_TRUE(s) << c.name;
    EnsureCrossServerLink(s, c.kind);
    const ReceivedRequest* login = LastOf(f.game, "Player.Cross_login");
    ASSERT_NE(login, nullptr) << c.name;
    EXPECT_EQ(f.game.OpeningId(login->client), c.opening) << c.name;
    // last_request records "Player<->Cross_login:{}" exactly when the login went out with empty
    // fields.
    EXPECT_EQ(s->connection.last_request == "Player<->Cross_login:{}", !c.fields_sent) << c.name;
  }
}

TEST(CrossLink, UnreachablePortLeavesTheStateForTheNextTry) {
  RoadFixture f;
  ServeTicket(f.game);
  std::shared_ptr<GameSession> s = ConnectedSession(f);
  ASSERT_TRUE(s);
  s->cross_state = 4;
  s->connection.port = 1;  // nothing listens there; the game link stays connected
  EnsureCrossServerLink(s, 9);
  EXPECT_EQ(s->cross_state, 4);
  EXPECT_TRUE(HasLine(f.t.ui, "[系统]连接跨服端口失败"));
}

// Checks both overloads of SendRawPacket. A sent packet waits about 300 ms and a refusal about
// 1000 ms. The wait counter takes the given value (10 by default) whether or not the packet goes
// out.
TEST(CrossLink, RawPacketSetsTheCounterAndRefusesWithoutALink) {
  struct Case {
    const char* name;
    std::string host;
    int state;
    int cross_state;
    bool cross;
    // cross picks the cross-server link. The case "cross link lost" sets it with cross_state 4, so
    // the send is refused.
    int counter;  // -1: the default
    bool sent;
    int expected_counter;
    int64_t waited_ms;
  };
  const Case cases[] = {
      {"game link, default counter", "127.0.0.1", 2, 0, false, -1, true, 10, 300},
      {"game link, counter 0", "127.0.0.1", 2, 0, false, 0, true, 0, 300},
      {"no host", "", 2, 0, false, 5, false, 5, 1000},
      {"game link lost", "127.0.0.1", 4, 0, false, 5, false, 5, 1000},
      {"cross link lost", "127.0.0.1", 2, 4, true, 5, false, 5, 1000},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    std::shared_ptr<GameSession> s = ConnectedSession(f);
    ASSERT_TRUE(s) << c.name;
    s->connection.host = c.host;
    s->state = c.state;
    s->cross_state = c.cross_state;
    // Pending bytes that a successful send must clear.
    s->connection.game_buffer = {1, 2, 3};
    f.tick.Stop();  // the counter as set, not counted down meanwhile
    const std::vector<uint8_t> bytes = {9, 8, 7};
    const int64_t start = f.Now();
    const bool sent =
        c.counter < 0 ? SendRawPacket(*s, bytes) : SendRawPacket(*s, bytes, c.counter, c.cross);
    EXPECT_EQ(sent, c.sent) << c.name;
    EXPECT_GE(f.Now() - start, c.waited_ms) << c.name;
    // The upper bound, 500 ms past the expected wait, keeps a late return from passing.
    EXPECT_LT(f.Now() - start, c.waited_ms + 500) << c.name;
    EXPECT_EQ(s->connection.wait_counter, c.expected_counter) << c.name;
    if (c.sent) {
      EXPECT_TRUE(s->connection.game_buffer.empty()) << c.name;
      // The fake server's first client must get exactly these bytes.
      EXPECT_EQ(f.game.ReceivedBytes(0), bytes) << c.name;
    }
  }
}

}  // namespace
}  // namespace session
