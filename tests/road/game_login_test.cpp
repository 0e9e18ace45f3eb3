/*
 * Checks the game server connect and login. ConnectGameServer must come first: it opens the policy
 * link and the game link, and sets up the cross link unconnected. LoginGameServer then sends the
 * opening packet (which carries si) together with the Player.Login request, waits for the answer
 * and the player id, and leaves state at 1 on success. Ticket text must reach the server
 * unchanged, and text that is not a number is sent as 0.
 */
#include "road/game_login.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "road/connection.h"
#include "road/road_fixture.h"

namespace session {
namespace {

// A loopback port that nothing listens on.
int ClosedPort() {
  // Port 0 lets the system pick a free port. Once the probe closes, nothing listens on it.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const int port = probe.serverPort();
  probe.close();
  return port;
}

// The fixture's current session, addressed to the fake game server.
std::shared_ptr<GameSession> AddressedSession(RoadFixture& f) {
  std::shared_ptr<GameSession> s = f.Current();
  s->account.ServerID = "S12";
  s->account.UserID = "10086";
  s->connection.host = "127.0.0.1";
  s->connection.port = f.game.port();
  s->connection.policy_port = f.game.PolicyPort();
  s->login_params.si = 7;
  s->login_params.player_name = "hero";
  s->login_params.hash_code = "abc123";
  s->login_params.addicted = "0";
  s->login_params.mix_id = "3";
  return s;
}

TEST(GameLogin, OpeningPacketAndLoginGoOutTogetherWithTheTicketIntact) {
  struct Case {
    const char* name;
    int32_t si;
    std::string player_name;
    std::string addicted;
    std::string mix_id;
    int expected_addicted;
    int expected_mix_id;
  };
  const Case cases[] = {
      {"plain ticket", 7, "hero", "1", "3", 1, 3},
      {"no si on the page", 0, "hero", "0", "3", 0, 3},
      {"quotes stay inside the name", 7, "a'b\",'hashcode':'x", "0", "3", 0, 3},
      {"numbers that are no numbers go out as 0", 7, "hero", "", "3x", 0, 0},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    ASSERT_TRUE(f.loaded);
    f.game.Reply("Player.Login", "Player.Login", "{'status':1,'player_id':5}");
    std::shared_ptr<GameSession> s = AddressedSession(f);
    s->login_params.si = c.si;
    s->login_params.player_name = c.player_name;
    s->login_params.addicted = c.addicted;
    s->login_params.mix_id = c.mix_id;
    ASSERT_TRUE(ConnectGameServer(s)) << c.name;
    // Built before the login, this packet must equal the first bytes the server receives.
    const std::vector<uint8_t> packet = BuildLoginPacket(*s);
    ASSERT_TRUE(LoginGameServer(*s)) << c.name;

    EXPECT_EQ(f.game.OpeningId(0), c.si) << c.name;
    EXPECT_EQ(f.game.ReceivedBytes(0), packet) << c.name;
    ASSERT_EQ(f.game.RequestKeys(), std::vector<std::string>{"Player.Login"}) << c.name;
    const protocol::JsonValue& fields = f.game.requests()[0].fields;
    EXPECT_EQ(protocol::JsonMemberText(fields, "username"), c.player_name) << c.name;
    EXPECT_EQ(protocol::JsonMemberText(fields, "hashcode"), "abc123") << c.name;
    // The client field goes out empty.
    EXPECT_EQ(protocol::JsonMemberText(fields, "client"), "") << c.name;
    EXPECT_EQ(protocol::JsonMemberInt(fields, "addicted"), c.expected_addicted) << c.name;
    EXPECT_EQ(protocol::JsonMemberInt(fields, "mix_id"), c.expected_mix_id) << c.name;
    EXPECT_EQ(s->player.player_id, 5) << c.name;
    EXPECT_EQ(s->state, 1) << c.name;
  }
}

TEST(GameLogin, PolicyPortFailureDoesNotStopTheGameConnect) {
  struct Case {
    const char* name;
    bool policy_open;
    bool game_open;
    bool connected;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"both open", true, true, true, {}},
      {"policy port closed", false, true, true, {"[系统]连接游戏843端口失败"}},
      {"game port closed", true, false, false, {"[系统]连接游戏端口失败"}},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    std::shared_ptr<GameSession> s = AddressedSession(f);
    // A closed policy port only logs a line. A closed game port makes ConnectGameServer return
    // false.
    if (!c.policy_open) s->connection.policy_port = ClosedPort();
    if (!c.game_open) s->connection.port = ClosedPort();
    EXPECT_EQ(ConnectGameServer(s), c.connected) << c.name;
    EXPECT_EQ(LogLines(f.t.ui), c.lines) << c.name;
    EXPECT_EQ(f.game.policy_requests().size(), c.policy_open ? 1u : 0u) << c.name;
    // The links carry their tags; the cross-server link waits unconnected.
    ASSERT_TRUE(s->connection.game_link && s->connection.cross_link) << c.name;
    EXPECT_EQ(s->connection.game_link->tag, "S12.10086") << c.name;
    EXPECT_EQ(s->connection.cross_link->tag, "KF_S12.10086") << c.name;
    // Each link's tag is the account key with a prefix: none for the game link, "KF_" for the
    // cross link, "843_" for the policy link.
    EXPECT_EQ(s->connection.policy_link->tag, "843_S12.10086") << c.name;
    EXPECT_EQ(s->connection.cross_link->socket.state(), QAbstractSocket::UnconnectedState)
        << c.name;
  }
}

TEST(GameLogin, LoginWaitsForThePlayerIdAndGivesUp) {
  struct Case {
    const char* name;
    std::string answer;  // empty: no answer at all
    bool close_instead = false;
    bool ok;
    int state;
    std::vector<std::string> lines;
    int64_t min_ms;
    int64_t max_ms;
  };
  // Refused or banned answers still wait about 20 s for an id that never comes. No answer waits 15
  // s and then 20 s more. A dropped link returns at once with state 4.
  const Case cases[] = {
      {"accepted", "{'status':1,'player_id':42}", false, true, 1, {}, 0, 2000},
      {"refused", "{'status':0}", false, false, 0, {"[错误]服务器登录失败"}, 20000, 22000},
      {"banned", "{'status':3}", false, false, 0, {"[错误]被禁止登录"}, 20000, 22000},
      // 15 s for the answer, then 20 s more for the id.
      {"never answered", "", false, false, 0, {}, 34000, 37000},
      {"link dropped", "", true, false, 4, {}, 0, 2000},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    ASSERT_TRUE(f.loaded);
    if (!c.answer.empty()) f.game.Reply("Player.Login", "Player.Login", c.answer);
    if (c.close_instead) {
      f.game.On("Player.Login",
                [](testing_support::FakeGameServer& server,
                   const testing_support::ReceivedRequest&) { server.CloseClients(); });
    }
    std::shared_ptr<GameSession> s = AddressedSession(f);
    ASSERT_TRUE(ConnectGameServer(s)) << c.name;
    // Only the close handling's own lines would follow: keep the log to the login's.
    s->settings.basic = BlankBasicSettings();
    f.t.ui.runs.clear();
    const int64_t start = f.Now();
    EXPECT_EQ(LoginGameServer(*s), c.ok) << c.name;
    const int64_t took = f.Now() - start;
    EXPECT_EQ(s->state, c.state) << c.name;
    EXPECT_GE(took, c.min_ms) << c.name;
    EXPECT_LE(took, c.max_ms) << c.name;
    std::vector<std::string> lines = LogLines(f.t.ui);
    if (c.close_instead) {
      ASSERT_FALSE(lines.empty()) << c.name;
      // The first line is the loss notice. The second names the last request without its fields.
      EXPECT_EQ(lines[0], "[错误]掉线了,假") << c.name;
      // The last request was the login: its ticket stays out of the log.
      ASSERT_GE(lines.size(), 2u) << c.name;
      EXPECT_EQ(lines[1], "[调试]Player<->Login") << c.name;
    } else {
      EXPECT_EQ(lines, c.lines) << c.name;
    }
  }
}

}  // namespace
}  // namespace session
