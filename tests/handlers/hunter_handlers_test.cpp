/*
 * Tests the twin-dragons ("Hunter") handlers at two levels. The first level calls
 * HandleHunterResponse directly on a freshly prepared session and compares Block snapshots taken
 * before and after, together with the logged lines. The second level runs a ConnectedGame against
 * a fake server: pushed notifications are routed to the registered handlers, and the test checks
 * which follow-up requests reach the server and with what fields. The player's pid lies beyond the
 * exact range of a double, so every pid match also checks that 64-bit ids are compared without
 * rounding.
 */
#include "handlers/hunter_handlers.h"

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
// 9007199254740993 is 2^53 + 1, which a double rounds to 2^53, so any conversion through double
// would break matches on it.
constexpr int64_t kOwnId = 9007199254740993;  // beyond a double's exact range
// The own entry comes first, and pid 21 appears twice (甲 and 甲二), so each notice shows which of
// the duplicates it touches.
constexpr const char* kPartners =
    "[{'pid':9007199254740993,'nick':'我'},{'pid':21,'nick':'甲','is_ready':0},"
    "{'pid':22,'nick':'乙','is_ready':0},{'pid':21,'nick':'甲二'}]";

// The block as the handlers leave it, in comparable form.
struct Block {
  int32_t points, had_team, room_id;
  int64_t leader;
  int32_t remain, is_team;
  std::string team_name;
  int32_t team_num, team_points, team_remain, team_buy, matching;
  std::string rooms, partners, opponent;
  // answered and result come from the session's responses rather than from the block.
  int32_t answered, result;
  // The defaulted comparison checks every field, so one EXPECT_EQ covers the whole snapshot.
  bool operator==(const Block&) const = default;
};

// JSON members are turned into text so that snapshots compare as plain strings.
Block Capture(const session::GameSession& s) {
  const session::TwinDragonsBlock& b = s.events.twin_dragons;
  return {b.points,          b.had_team,          b.room_id,        b.leader_pid,
          b.remain_times,    b.is_team,           b.team_name,      b.team_num,
          b.team_points,     b.team_remain_times, b.team_buy_times, b.matching,
          Text(b.rooms),     Text(b.partners),    Text(b.opponent), s.responses.answered,
          s.responses.result};
}

// gtest picks up this overload to print a Block in failure messages; it shows only a subset of the
// fields.
void PrintTo(const Block& b, std::ostream* os) {
  *os << "room " << b.room_id << " leader " << b.leader << " matching " << b.matching << " points "
      << b.points << " answered " << b.answered << " result " << b.result << " rooms " << b.rooms
      << " partners " << b.partners << " team " << b.team_name;
}

// Puts the player in room 5 under the given leader, with matching on, 40 points, rooms 7 and 8
// listed and the shared partner list.
void Prepare(session::GameSession& s, int64_t leader) {
  s.player.player_id = kOwnId;
  session::TwinDragonsBlock& b = s.events.twin_dragons;
  b.room_id = 5;
  b.leader_pid = leader;
  b.matching = 1;
  b.points = 40;
  b.rooms = Answer("[{'room_id':7,'nick':'a'},{'room_id':8,'nick':'b'}]");
  b.partners = Answer(kPartners);
}

TEST(HunterHandlers, EachActionWritesTheBlockAndLog) {
  struct Case {
    const char* name;
    const char* action;
    const char* answer;
    int64_t leader;  // the leader words before
    // A null change means the action must leave the snapshot exactly as Prepare set it.
    std::function<void(Block&)> change;
    Lines log;
  };
  // After pid 21 leaves, only its first entry (甲) is removed; 甲二 with the same pid stays.
  const std::string partners_after_leave =
      R"([{"pid":9007199254740993,"nick":"我"},{"pid":22,"nick":"乙","is_ready":0},)"
      R"({"pid":21,"nick":"甲二"}])";
  const std::vector<Case> cases = {
      {"create", "Create_room", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"cross join", "Cross_Join", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"cross leave", "Cross_leave", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"enter room", "Enter_room", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"open box", "Open_box", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"team create cancelled",
       "Team_create_cancel",
       "{}",
       21,
       [](Block& b) { b.answered = 1; },
       {}},
      {"room info",
       "Get_room_info",
       "{'room_id':9,'leader_pid':9007199254740995,'partners':[{'pid':1}],'remain_times':2,"
       "'is_team':1,'team_name':'龙队','team_num':3,'team_points':70,'team_remain_times':4,"
       "'team_buy_times':1}",
       21,
       [](Block& b) {
         b.room_id = 9;
         // The new leader pid is also above 2^53, so it survives only if it is stored as a 64-bit
         // integer.
         b.leader = 9007199254740995;
         b.partners = R"([{"pid":1}])";
         b.remain = 2;
         b.is_team = 1;
         b.team_name = "龙队";
         b.team_num = 3;
         b.team_points = 70;
         b.team_remain = 4;
         b.team_buy = 1;
       },
       {}},
      {"room list",
       "Get_room_list",
       "{'points':12,'had_team':1,'rooms':[]}",
       21,
       [](Block& b) {
         b.points = 12;
         b.had_team = 1;
         b.rooms = "[]";
       },
       {}},
      {"kicked",
       "Kick",
       "{'pid':9007199254740993}",
       21,
       [](Block& b) {
         // Kicking the player resets the room to -1, clears the leader and partners and logs;
         // kicking anyone else changes nothing.
         b.room_id = -1;
         b.leader = 0;
         b.partners = "[]";
       },
       {"[双龙决]你被踢出队伍了"}},
      {"another kicked", "Kick", "{'pid':21}", 21, nullptr, {}},
      {"player left",
       "Leave_room",
       "{'pid':9007199254740993,'leader_pid':22}",
       21,
       [](Block& b) {
         // The player's own leave resets the room to 0, which differs from the -1 used for a kick.
         b.room_id = 0;
         b.leader = 0;
         b.partners = "[]";
       },
       {}},
      {"partner left, the player leads already",
       "Leave_room",
       "{'pid':21,'leader_pid':9007199254740993}",
       kOwnId,
       [&](Block& b) { b.partners = partners_after_leave; },
       {"[双龙决]甲已离开队伍"}},
      {"partner left, the lead passes",
       "Leave_room",
       "{'pid':21,'leader_pid':9007199254740993}",
       21,
       [&](Block& b) {
         // The lead passes only when the previous leader was someone else, and the new-leader line
         // is logged before the departure line.
         b.leader = kOwnId;
         b.partners = partners_after_leave;
       },
       {"[双龙决]队长已离开，你成队长了", "[双龙决]甲已离开队伍"}},
      {"unknown partner left",
       "Leave_room",
       "{'pid':99,'leader_pid':9007199254740993}",
       kOwnId,
       nullptr,
       {}},
      {"partner left another leader's room",
       "Leave_room",
       "{'pid':21,'leader_pid':22}",
       22,
       nullptr,
       {}},
      {"room added",
       "Notify_add_room",
       "{'room_id':9,'nick':'c'}",
       21,
       [](Block& b) {
         // A new room is appended after the existing ones.
         b.rooms =
             R"([{"room_id":7,"nick":"a"},{"room_id":8,"nick":"b"},{"room_id":9,"nick":"c"}])";
       },
       {}},
      {"room removed",
       "Notify_del_room",
       "{'room_id':7.0}",
       21,
       [](Block& b) { b.rooms = R"([{"room_id":8,"nick":"b"}])"; },
       {}},
      {"unlisted room removed", "Notify_del_room", "{'room_id':70}", 21, nullptr, {}},
      {"hang",
       "Notify_hang",
       "{'pid':22,'is_hang':1}",
       21,
       [](Block& b) {
         // is_hang is added only to the matching pid 22 entry, and a pid found in no entry changes
         // nothing.
         b.partners =
             R"([{"pid":9007199254740993,"nick":"我"},{"pid":21,"nick":"甲","is_ready":0},)"
             R"({"pid":22,"nick":"乙","is_ready":0,"is_hang":1},{"pid":21,"nick":"甲二"}])";
       },
       {}},
      {"hang of a stranger", "Notify_hang", "{'pid':5,'is_hang':1}", 21, nullptr, {}},
      {"partner joined",
       "Notify_join_partner",
       "{'pid':23,'nick':'丙'}",
       21,
       [](Block& b) {
         // A joining partner is appended at the end and logged by nick.
         b.partners =
             R"([{"pid":9007199254740993,"nick":"我"},{"pid":21,"nick":"甲","is_ready":0},)"
             R"({"pid":22,"nick":"乙","is_ready":0},{"pid":21,"nick":"甲二"},)"
             R"({"pid":23,"nick":"丙"}])";
       },
       {"[双龙决]丙加入队伍"}},
      {"points",
       "Notify_points_changes",
       "{'self_points':55}",
       21,
       [](Block& b) { b.points = 55; },
       {}},
      {"ready names the second entry",
       "Notify_ready",
       "{'pid':21}",
       21,
       [](Block& b) {
         // is_ready goes on the first pid-21 entry, and its nick 甲 is the one logged.
         b.partners =
             R"([{"pid":9007199254740993,"nick":"我"},{"pid":21,"nick":"甲","is_ready":1},)"
             R"({"pid":22,"nick":"乙","is_ready":0},{"pid":21,"nick":"甲二"}])";
       },
       {"[双龙决]甲已准备"}},
      {"ready of a stranger", "Notify_ready", "{'pid':5}", 21, nullptr, {}},
      {"opponent",
       "Opponent_info",
       "{'team_name':'虎队','room_id':3}",
       21,
       [](Block& b) { b.opponent = R"({"team_name":"虎队","room_id":3})"; },
       {"[双龙决]匹配到队伍：虎队"}},
      {"match started", "Start_match", "{'ok':1}", 21, nullptr, {}},
      {"match failed",
       "Start_match",
       "{'ok':0}",
       21,
       [](Block& b) { b.matching = 0; },
       {"[双龙决]发起匹配失败"}},
      {"match stopped",
       "Stop_match",
       "{}",
       21,
       [](Block& b) { b.matching = 0; },
       {"[双龙决]停止匹配"}},
      {"team accepted",
       "T_c_p_to_leader",
       "{'accept':1}",
       21,
       [](Block& b) { b.result = 1; },
       {"[双龙决]同意转竞技队伍"}},
      {"team refused",
       "T_c_p_to_leader",
       "{'accept':0}",
       21,
       [](Block& b) { b.result = 1; },
       {"[双龙决]不同意转竞技队伍"}},
      {"invitation of another kind",
       "Notify_invite",
       "{'pid':21,'invite_type':0}",
       21,
       nullptr,
       {}},
      {"leader's next invite", "Next_invite", "{}", kOwnId, [](Block& b) { b.answered = 1; }, {}},
      {"partner's next process", "Next_process", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"team invite", "Team_create_invite", "{}", 21, nullptr, {}},
      {"team process", "Team_create_process", "{}", 21, nullptr, {}},
      {"unknown", "Buy_times", "{'ok':0}", 21, nullptr, {}},
      {"letter case", "kick", "{'pid':9007199254740993}", 21, nullptr, {}},
  };
  // One program is reused across cases, so each case resets the session and clears the UI before
  // running.
  HandlerProgram h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    // Assigning a default session drops every change left by the previous case before Prepare
    // runs.
    s = session::GameSession();
    Prepare(s, c.leader);
    h.program.ui.runs.clear();
    // The expected snapshot starts from the prepared state, and only the case's change is applied
    // to it.
    Block want = Capture(s);
    if (c.change) c.change(want);
    HandleHunterResponse(s, c.action, Answer(c.answer), 0);
    EXPECT_EQ(Capture(s), want);
    EXPECT_EQ(LogLines(h.program.ui), c.log);
  }
}

// A game with the switches installed, the player in a room led by `leader`.
struct HunterGame {
  // Loads the protocol, registers the handlers and then prepares the room; tests assert loaded
  // before pushing anything.
  explicit HunterGame(int64_t leader) {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    Prepare(*g.session, leader);
  }
  // Unregistering every routed module keeps these handlers from outliving the test.
  ~HunterGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  ConnectedGame g;
  bool loaded = false;
};

// The follow-up depends on the player's side of the room: a partner answers Next_invite with
// Next_process, and a leader answers Next_process with Start_match.
TEST(HunterHandlers, FollowUpsGoOutOnlyForTheirSideOfTheRoom) {
  struct Case {
    const char* name;
    const char* notification;
    int64_t leader;
    std::vector<std::string> sent;
    Lines log;
  };
  const Case cases[] = {
      {"partner agrees to go on",
       "Hunter.Next_invite",
       21,
       {"Hunter.Next_process"},
       {"[双龙决]同意继续挑战"}},
      {"leader ignores the invite", "Hunter.Next_invite", kOwnId, {}, {}},
      {"leader matches again",
       "Hunter.Next_process",
       kOwnId,
       {"Hunter.Start_match"},
       {"[双龙决]继续匹配"}},
      {"partner waits", "Hunter.Next_process", 21, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HunterGame r(c.leader);
    ASSERT_TRUE(r.loaded && r.g.connected);
    // The test pumps until the handler has run, then pumps 300 ms more so any follow-up request
    // has time to reach the server.
    r.g.server.Push(c.notification, "{}");
    platform::WaitPumpingUntil(r.g.program.clock, 2000,
                               [&] { return r.g.session->responses.answered == 1; });
    platform::WaitPumpingEvents(r.g.program.clock, 300);
    EXPECT_EQ(r.g.server.RequestKeys(), c.sent);
    // A partner's Next_process must carry accept 1.
    if (!c.sent.empty() && c.sent[0] == "Hunter.Next_process") {
      EXPECT_EQ(protocol::JsonToText(r.g.server.requests()[0].fields), R"({"accept":1})");
    }
    EXPECT_EQ(LogLines(r.g.program.ui), c.log);
  }
}

TEST(HunterHandlers, NestedTeamInvitationsAreEachAnsweredOnce) {
  HunterGame r(21);
  ASSERT_TRUE(r.loaded && r.g.connected);
  // Each answer brings the next invitation while the handler still waits for it.
  int answered = 0;
  std::vector<int64_t> sent_at;
  // Each Team_create_process brings a new invitation for the first two answers, while its own
  // reply is held back for 200 ms.
  r.g.server.On("Hunter.Team_create_process", [&](FakeGameServer& s, const ReceivedRequest&) {
    ++answered;
    sent_at.push_back(r.g.Now());
    if (answered < 3) {
      s.Push("Hunter.Notify_invite",
             "{'pid':" + std::to_string(9007199254740995 + answered) + ",'invite_type':1}");
    }
    s.SendLater(200, s.Frame("Hunter.Team_create_process", "{}"));
  });
  r.g.server.Push("Hunter.Notify_invite", "{'pid':9007199254740995,'invite_type':1}");
  // The test waits up to 5000 ms for all three answers, then pumps 500 ms more to catch any extra
  // request.
  platform::WaitPumpingUntil(r.g.program.clock, 5000, [&] { return answered == 3; });
  platform::WaitPumpingEvents(r.g.program.clock, 500);
  ASSERT_EQ(r.g.server.requests().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const protocol::JsonValue& sent = r.g.server.requests()[static_cast<size_t>(i)].fields;
    // Request i answers invitation i, so the pids come out 9007199254740995, 996 and 997 in that
    // order.
    EXPECT_EQ(protocol::JsonMemberInt64(sent, "pid"), 9007199254740995 + i);
    EXPECT_EQ(protocol::JsonMemberInt(sent, "accept"), 1);
  }
  // An invitation that came during a wait was answered after it, not inside it.
  ASSERT_EQ(sent_at.size(), 3u);
  // A gap of at least 200 ms shows that each answer went out only after the previous reply's wait
  // had ended.
  EXPECT_GE(sent_at[1] - sent_at[0], 200);
  EXPECT_GE(sent_at[2] - sent_at[1], 200);
}

}  // namespace
}  // namespace handlers
