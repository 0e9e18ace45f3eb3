/*
 * Tests the cross-server battlefield ("Ice_fire") handler. The Battlefield fixture sets the
 * player's id and the server clock, then enters the room from kRoom, so each test starts with a
 * built round: the player and 31 on the ice side and 41 on the fire side. The side lists are keyed
 * by the pid as text. CrossGame runs the handler over the fake server's cross link to test mine
 * outputs, which walk the player with Move and then send Collect_mining, in some cases while a
 * previous walk is still under way.
 */
#include "handlers/ice_fire_handlers.h"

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
using testing::LogLines;
using testing::Text;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

using Lines = std::vector<std::string>;
// This id is 2^53 + 1, beyond a double's exact range, as in the other handler tests.
constexpr int64_t kOwnId = 9007199254740993;

// The player's pid sits in ice_pids; four mines have output_time 0 and two team_info entries have
// no mining yet.
constexpr const char* kRoom =
    "{'succ':1,'start_time':500,'crt_boss_health':9000,'team_index':0,'mining_num':2,"
    "'round_honour':30,'kill_times':4,'killed_times':1,"
    "'ice_pids':[{'pid':9007199254740993,'death_time':0},{'pid':31,'death_time':0}],"
    "'fire_pids':[{'pid':41,'death_time':7}],"
    "'team_info':[{'mining_total_num':0},{'mining_total_num':0}],"
    "'minings':[{'output_time':0},{'output_time':0},{'output_time':0},{'output_time':0}],"
    "'bufs':[]}";

struct Battlefield : ::testing::Test {
  Battlefield() {
    S().player.player_id = kOwnId;
    // Mine outputs later record this clock value, 1234, as their output_time.
    S().timers.server_clock = 1234;
    Handle("Enter_room", kRoom);
  }
  session::GameSession& S() { return h.Session(); }
  session::IceFireBlock& B() { return h.Session().events.ice_fire; }
  void Handle(const char* action, const std::string& answer) {
    HandleIceFireResponse(S(), action, Answer(answer));
  }
  Lines Log() {
    Lines lines = LogLines(h.program.ui);
    h.program.ui.runs.clear();
    return lines;
  }
  // Looks up a side's entry by pid text and returns it as JSON text.
  std::string Entry(const protocol::JsonValue& side, const char* pid) {
    return Text(protocol::JsonGetMember(side, pid));
  }
  HandlerProgram h;
};

TEST_F(Battlefield, EnterRoomBuildsTheRound) {
  EXPECT_EQ(S().responses.answered, 1);
  EXPECT_EQ(S().responses.result, 1);
  EXPECT_EQ(B().start_time, 500);
  EXPECT_EQ(B().crt_boss_health, 9000);
  EXPECT_EQ(B().mining_num, 2);
  EXPECT_EQ(B().round_honour, 30);
  EXPECT_EQ(B().kill_times, 4);
  EXPECT_EQ(B().killed_times, 1);
  // Side 1 follows from the player's pid being in ice_pids; the second Enter puts it in fire_pids
  // and yields side 2.
  EXPECT_EQ(B().side, 1);
  EXPECT_EQ(protocol::JsonMemberNames(B().ice_players),
            (std::vector<std::string>{"9007199254740993", "31"}));
  EXPECT_EQ(Entry(B().fire_players, "41"), R"({"pid":41,"death_time":7})");
  EXPECT_EQ(Log(), Lines{});
  // The team assignment is logged only on the stage notice, using the side from the latest Enter.
  Handle("Notify_room_stage", "{'stage':3}");
  EXPECT_EQ(Log(), Lines{"[跨服战场]被分配到冰[蓝]队！"});

  // succ 0 sets result 0, and the side lists are rebuilt from this answer alone.
  Handle("Enter_room", "{'succ':0,'ice_pids':[{'pid':31}],'fire_pids':[{'pid':9007199254740993}]}");
  EXPECT_EQ(S().responses.result, 0);
  EXPECT_EQ(B().side, 2);
  EXPECT_EQ(protocol::JsonMemberNames(B().ice_players), std::vector<std::string>{"31"});
  Handle("Notify_room_stage", "{'stage':1}");
  EXPECT_EQ(Log(), Lines{"[跨服战场]被分配到火[红]队！"});
}

TEST_F(Battlefield, ResultsAndAcceptancesLog) {
  struct Step {
    const char* action;
    const char* answer;
    Lines log;
  };
  // Only succ 1 logs success, so 2 and 0 both log failure; Join with succ 0 logs nothing; win_team
  // 0 logs a win for this side-1 player; the lower-case action is ignored.
  const Step steps[] = {
      {"Collect_mining", "{'succ':1}", {"[跨服战场]采集成功"}},
      {"Collect_mining", "{'succ':0}", {"[跨服战场]采集失败"}},
      {"Fight_boss", "{'succ':1}", {"[跨服战场]发起挑战BOSS成功"}},
      {"Fight_boss", "{'succ':2}", {"[跨服战场]发起挑战BOSS失败"}},
      {"Fight_player", "{'succ':1}", {"[跨服战场]发起挑战玩家成功"}},
      {"Fight_player", "{'succ':0}", {"[跨服战场]发起挑战玩家失败"}},
      {"Move", "{'succ':1}", {"[跨服战场]移动成功"}},
      {"Move", "{'succ':0}", {"[跨服战场]移动失败"}},
      {"Join", "{'succ':0}", {}},
      {"Join", "{'succ':1}", {"[跨服战场]报名成功，等待加入"}},
      {"Notify_match_ok", "{}", {"[跨服战场]匹配成功"}},
      {"Notify_result", "{'win_team':0}", {"[跨服战场]本场胜利了！"}},
      {"Notify_result", "{'win_team':1}", {"[跨服战场]本场失败了！"}},
      {"Info", "{'match_ok':0,'today_honour':70,'today_award_times':2}", {}},
      {"Collect_buf", "{}", {}},
      {"Notify_crt_health", "{}", {}},
      {"Notify_mining_collected", "{}", {}},
      {"notify_match_ok", "{}", {}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::string(st.action) + st.answer);
    Handle(st.action, st.answer);
    EXPECT_EQ(Log(), st.log);
  }
  EXPECT_EQ(S().responses.result, 1);
  // Each succ field keeps its action's last answer, which is 0 for every action here, and win_team
  // keeps the last result.
  EXPECT_EQ(B().move_succ, 0);
  EXPECT_EQ(B().collect_succ, 0);
  EXPECT_EQ(B().fight_succ, 0);
  EXPECT_EQ(B().win_team, 1);
  EXPECT_EQ(B().match_ok, 0);
  EXPECT_EQ(B().today_honour, 70);
  EXPECT_EQ(B().today_award_times, 2);
}

TEST_F(Battlefield, DuelsAndRevivalsOfThePlayer) {
  struct Case {
    const char* name;
    const char* answer;
    int revival;
    Lines log;
  };
  // The player is the second fighter: remaining health 0 gives a loss with revival_cd 16, a
  // positive remainder gives a win, a duel without the player logs nothing, and a one-entry vs
  // list is ignored entirely.
  const Case cases[] = {
      {"beaten as second",
       "{'vs':[{'pid':41,'nick':'敌','remain_health':50,'fight_num':3},"
       "{'pid':9007199254740993,'nick':'我','remain_health':0,'fight_num':9}]}",
       16,
       {"[跨服战场]敌 VS 我，你被打败了"}},
      {"won as second",
       "{'vs':[{'pid':41,'nick':'敌','remain_health':0,'fight_num':3},"
       "{'pid':9007199254740993,'nick':'我','remain_health':120,'fight_num':9}]}",
       0,
       {"[跨服战场]敌 VS 我，你打赢了"}},
      {"others' duel", "{'vs':[{'pid':41,'fight_num':3},{'pid':31,'fight_num':9}]}", 0, {}},
      {"single fighter",
       "{'vs':[{'pid':9007199254740993,'remain_health':0,'fight_num':2}]}",
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Re-entering restores the lists before each case so that the fight_num check sees only this
    // notice.
    Handle("Enter_room", kRoom);
    B().revival_cd = 0;
    Log();
    Handle("Notify_battle_vs", c.answer);
    EXPECT_EQ(B().revival_cd, c.revival);
    EXPECT_EQ(Log(), c.log);
    // Every case but the single fighter copies fight_num into 41's entry.
    const bool updated = std::string(c.name) != "single fighter";
    EXPECT_EQ(protocol::JsonHasMember(protocol::JsonGetMember(B().fire_players, "41"), "fight_num"),
              updated);
  }
  // The single fighter's notification touched no entry of the last round.
  EXPECT_EQ(Entry(B().ice_players, "31"), R"({"pid":31,"death_time":0})");

  // On revival the player is put back at the start point, revival_cd becomes 15, and crt_health is
  // set to total_health in the player's entry.
  B().start_x = 100;
  B().start_y = 200;
  Handle("Notify_revival", "{'pid':9007199254740993,'total_health':800,'death_time':60}");
  EXPECT_EQ(B().revival_cd, 15);
  EXPECT_EQ(B().pos_x, 100);
  EXPECT_EQ(B().pos_y, 200);
  EXPECT_EQ(Log(), Lines{"[跨服战场]被战败了"});
  EXPECT_EQ(Entry(B().ice_players, "9007199254740993"),
            R"({"pid":9007199254740993,"total_health":800,"crt_health":800,"death_time":60})");

  // Clearing another player's CD resets only that entry's death_time; the player's own revival_cd
  // and the log are untouched.
  Handle("Clear_revival_cd", "{'pid':41}");
  EXPECT_EQ(B().revival_cd, 15);
  EXPECT_EQ(Log(), Lines{});
  EXPECT_EQ(Entry(B().fire_players, "41"), R"({"pid":41,"death_time":0})");
  Handle("Clear_revival_cd", "{'pid':9007199254740993}");
  EXPECT_EQ(B().revival_cd, 0);
  EXPECT_EQ(Log(), Lines{"[跨服战场]复活成功"});
  // A revival for an unknown pid adds no entry to either side.
  Handle("Notify_revival", "{'pid':77,'total_health':800,'death_time':60}");
  EXPECT_EQ(protocol::JsonHasMember(B().ice_players, "77"), 0);
  EXPECT_EQ(protocol::JsonHasMember(B().fire_players, "77"), 0);
}

TEST_F(Battlefield, PositionsOfEveryoneAndOfThePlayer) {
  Handle("Notify_moves",
         "{'moves':[{'player_id':31,'to_x':1,'to_y':2},{'player_id':9007199254740993,'to_x':3,"
         "'to_y':4},{'player_id':41,'to_x':5,'to_y':6},{'player_id':99,'to_x':7,'to_y':8}]}");
  // The player's own move updates pos as well as the player's entry.
  EXPECT_EQ(B().pos_x, 3);
  EXPECT_EQ(B().pos_y, 4);
  EXPECT_EQ(Entry(B().ice_players, "31"), R"({"pid":31,"death_time":0,"at_x":1,"at_y":2})");
  EXPECT_EQ(Entry(B().fire_players, "41"), R"({"pid":41,"death_time":7,"at_x":5,"at_y":6})");

  Handle("Notify_fight",
         "{'fights':[{'pid':31,'crt_x':10,'crt_y':11},{'pid':41,'crt_x':12,"
         "'crt_y':13}]}");
  // Zero coordinates are not written, so 31 keeps crt 10, 11 from the previous notice.
  Handle("Notify_fight", "{'fights':[{'pid':31,'crt_x':0,'crt_y':0}]}");
  // Collecting a buff or a mine records crt_x and crt_y on the collector's entry, and the bufs
  // list stays empty.
  Handle("Notify_buf_collected", "{'collect_pid':9007199254740993,'crt_x':20,'crt_y':21}");
  Handle("Notify_mining_collector", "{'collect_pid':41,'crt_x':22,'crt_y':23}");
  EXPECT_EQ(Entry(B().ice_players, "31"),
            R"({"pid":31,"death_time":0,"at_x":1,"at_y":2,"crt_x":10,"crt_y":11})");
  EXPECT_EQ(Entry(B().fire_players, "41"),
            R"({"pid":41,"death_time":7,"at_x":5,"at_y":6,"crt_x":22,"crt_y":23})");
  EXPECT_EQ(Entry(B().ice_players, "9007199254740993"),
            R"({"pid":9007199254740993,"death_time":0,"at_x":3,"at_y":4,"crt_x":20,"crt_y":21})");
  EXPECT_EQ(Text(B().bufs), "[]");

  // team_index 1 writes the second element; index 2 lies beyond the two-element list and is
  // dropped.
  Handle("Notify_team_mining", "{'team_index':1,'mining_total_num':6}");
  Handle("Notify_team_mining", "{'team_index':2,'mining_total_num':9}");
  EXPECT_EQ(Text(B().team_info), R"([{"mining_total_num":0},{"mining_total_num":6}])");
  EXPECT_EQ(Log(), Lines{});
}

TEST(IceFireMines, PositionsByIndex) {
  // Indices 0 to 4 have fixed mine positions, and 5 or -1 give (0, 0).
  const std::tuple<int, int, int> cases[] = {{0, 2292, 1716}, {1, 1308, 1284}, {2, 1671, 2314},
                                             {3, 3684, 2556}, {4, 2940, 1277}, {5, 0, 0},
                                             {-1, 0, 0}};
  for (const auto& [index, x, y] : cases) {
    EXPECT_EQ(IceFireMinePosition(index), std::make_pair(x, y)) << index;
  }
}

// The battlefield over a cross-server link of the fake server.
struct CrossGame {
  CrossGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    // The battlefield runs over a cross link, so requests from it arrive at the fake server as
    // client 1.
    g.session->connection.cross_link = g.Connect(session::LinkKind::Cross, "KF_S1.1");
    g.session->player.player_id = kOwnId;
    g.session->timers.server_clock = 1234;
    HandleIceFireResponse(*g.session, "Enter_room", Answer(kRoom));
    // Starting at (10, 20) makes the first Move's crt fields and the no-arrival collect position
    // predictable.
    g.session->events.ice_fire.pos_x = 10;
    g.session->events.ice_fire.pos_y = 20;
    g.program.ui.runs.clear();
  }
  ~CrossGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  ConnectedGame g;
  bool loaded = false;
};

TEST(IceFireMines, AnOutputWalksThePlayerThereAndCollects) {
  struct Case {
    const char* name;
    int revival;
    int move_succ;
    bool arrives;
    std::vector<std::string> sent;
    std::string collect;  // the Collect_mining fields
    int64_t min_ms;
  };
  // Arrival collects at mine 3's position (3684, 2556); with no arrival, collection happens from
  // (10, 20) only after at least 2000 ms; a refused move sends no collect; a nonzero revival_cd
  // sends nothing at all.
  const Case cases[] = {
      {"arrives",
       0,
       1,
       true,
       {"Ice_fire.Move", "Ice_fire.Collect_mining"},
       R"({"crt_x":3684,"crt_y":2556,"index":3})",
       0},
      {"never arrives",
       0,
       1,
       false,
       {"Ice_fire.Move", "Ice_fire.Collect_mining"},
       R"({"crt_x":10,"crt_y":20,"index":3})",
       2000},
      {"move refused", 0, 0, false, {"Ice_fire.Move"}, "", 0},
      {"dead", 5, 1, true, {}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrossGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    session::GameSession& s = *r.g.session;
    s.events.ice_fire.revival_cd = c.revival;
    const int succ = c.move_succ;
    const bool arrives = c.arrives;
    // The server answers each Move with the case's succ and, when the player arrives, sends the
    // arrival notice 300 ms later.
    r.g.server.On("Ice_fire.Move", [succ, arrives](FakeGameServer& srv, const ReceivedRequest& q) {
      srv.SendToClient(q.client,
                       srv.Frame("Ice_fire.Move", "{'succ':" + std::to_string(succ) + "}"));
      if (!arrives) return;
      srv.SendLater(300, srv.Frame("Ice_fire.Notify_moves",
                                   "{'moves':[{'player_id':9007199254740993,'to_x':3684,"
                                   "'to_y':2556}]}"));
    });
    r.g.server.Reply("Ice_fire.Collect_mining", "Ice_fire.Collect_mining", "{'succ':1}");
    // The time measured across the call shows the handler blocks until the walk ends or it gives
    // up.
    const int64_t start = r.g.Now();
    HandleIceFireResponse(s, "Notify_mining_output", Answer("{'index':3}"));
    EXPECT_GE(r.g.Now() - start, c.min_ms);
    // Mine 3's output_time takes the server clock in every case, even when nothing is sent.
    EXPECT_EQ(protocol::JsonMemberInt(protocol::JsonArrayElement(s.events.ice_fire.minings, 3),
                                      "output_time"),
              1234);
    EXPECT_EQ(r.g.server.RequestKeys(), c.sent);
    for (const ReceivedRequest& q : r.g.server.requests()) EXPECT_EQ(q.client, 1u);  // cross
    if (!c.sent.empty()) {
      EXPECT_EQ(protocol::JsonToText(r.g.server.requests()[0].fields),
                R"({"crt_x":10,"crt_y":20,"to_x":3684,"to_y":2556})");
    }
    if (!c.collect.empty()) {
      ASSERT_EQ(r.g.server.requests().size(), 2u);
      EXPECT_EQ(protocol::JsonToText(r.g.server.requests()[1].fields), c.collect);
    }
  }
}

TEST(IceFireMines, AnOutputDuringAWalkIsWalkedToAfterIt) {
  CrossGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  int moves = 0;
  r.g.server.On("Ice_fire.Move", [&](FakeGameServer& srv, const ReceivedRequest& q) {
    // Mine 1 gives output while the player still walks to mine 3.
    if (++moves == 1)
      srv.SendToClient(1, srv.Frame("Ice_fire.Notify_mining_output", "{'index':1}"));
    srv.SendToClient(q.client, srv.Frame("Ice_fire.Move", "{'succ':1}"));
    // Each Move is echoed back as an arrival at its own target after 300 ms.
    srv.SendLater(
        300, srv.Frame("Ice_fire.Notify_moves",
                       "{'moves':[{'player_id':9007199254740993,'to_x':" +
                           std::to_string(protocol::JsonMemberInt(q.fields, "to_x")) + ",'to_y':" +
                           std::to_string(protocol::JsonMemberInt(q.fields, "to_y")) + "}]}"));
  });
  r.g.server.Reply("Ice_fire.Collect_mining", "Ice_fire.Collect_mining", "{'succ':1}");
  HandleIceFireResponse(*r.g.session, "Notify_mining_output", Answer("{'index':3}"));
  // The kept output is walked to from the event loop once the first walk returned.
  platform::WaitPumpingUntil(r.g.program.clock, 20000,
                             [&] { return r.g.server.requests().size() >= 4; });
  platform::WaitPumpingEvents(r.g.program.clock, 500);
  std::vector<std::string> sent;
  for (const ReceivedRequest& q : r.g.server.requests()) {
    sent.push_back(q.Key() + protocol::JsonToText(q.fields));
  }
  // Mine 3 is finished first, and the walk to mine 1 starts from mine 3's position, so the second
  // output was queued rather than handled inside the first walk.
  EXPECT_EQ(sent, (std::vector<std::string>{
                      R"(Ice_fire.Move{"crt_x":10,"crt_y":20,"to_x":3684,"to_y":2556})",
                      R"(Ice_fire.Collect_mining{"crt_x":3684,"crt_y":2556,"index":3})",
                      R"(Ice_fire.Move{"crt_x":3684,"crt_y":2556,"to_x":1308,"to_y":1284})",
                      R"(Ice_fire.Collect_mining{"crt_x":1308,"crt_y":1284,"index":1})"}));
}

}  // namespace
}  // namespace handlers
