/*
 * Tests RunHunter, the twin dragons run, against a fake game server. Arm opens the gates and sets
 * the event block. Play scripts the answers for the room list, room info, readiness, matching,
 * battle, box, cross-server ticket and login. EndOn, Times and the On hooks then add per-case
 * pushes, timings and link drops. Each test runs once and checks the requests per connection
 * (client 0 the game link, client 1 the cross link), raw request bytes, timing gaps in fixture
 * milliseconds, the "[双龙决]" lines and the event block afterwards.
 */
#include "activities/events/run_hunter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::kOwnId;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Pids as text, for splicing into the single-quoted bodies below.
const std::string kOwn = std::to_string(kOwnId);
const std::string kRival = std::to_string(kRivalId);
// A partner's pid above 2^53 that agrees with kOwnId as a real.
constexpr int64_t kTwinId = 9007199254740992;
// Play lists sid 55 with index 10 and sid 77 with index 9; the cross test expects the cross link
// to open with 55 for variant 10.
constexpr int kCrossSid = 55;

// One room member; ready goes into is_ready as 0 or 1, and every member is marked in the room.
std::string Member(const std::string& pid, const char* nick, int ready) {
  return "{'pid':" + pid + ",'nick':'" + nick + "','level':70,'points':0,'role_id':1," +
         "'vip_level':0,'is_hang':0,'is_ready':" + std::to_string(ready) +
         ",'in_room':1,'buddy_role_id':0,'fight_beast_id':0,'fight_beast_pos':0,'fashion_id':0}";
}

// Defaults: room 8 led by the own pid, no partners, ten boxes left, no team name.
struct Info {
  int32_t room = 8;
  std::string leader = kOwn;
  std::string partners;
  int remain = 10;
  std::string team_name;
  int team_remain = 0;
};

// partners is spliced in as is, so callers pass comma-joined Member bodies, including the leader
// wherever it should be listed.
std::string RoomInfo(const Info& i) {
  return "{'room_id':" + std::to_string(i.room) + ",'leader_pid':" + i.leader + ",'partners':[" +
         i.partners + "],'remain_times':" + std::to_string(i.remain) + ",'is_team':0," +
         "'team_name':'" + i.team_name +
         "','team_num':0,'team_points':0,'team_remain_times':" + std::to_string(i.team_remain) +
         ",'team_buy_times':0}";
}

// Three rooms: pid 21 at level 50 in room 11, the rival at level 70 in room 12, and pid 23 at
// level 70 in room 13, so the two level-70 rooms tie.
const std::string kRooms =
    "{'pid':21,'level':50,'points':0,'room_id':11,'role_id':1,'nick':'林平之'},"
    "{'pid':" +
    std::to_string(kRivalId) +
    ",'level':70,'points':0,'room_id':12,'role_id':1,'nick':'岳不群'},"
    "{'pid':23,'level':70,'points':0,'room_id':13,'role_id':1,'nick':'左冷禅'}";

// The event of a variant started, its window open from 11:50 to 12:50, ten boxes left.
void Arm(ActivityFixture& a, int variant = 10) {
  a.SetFeature("华山论剑", 30);
  a.Setting("自动跨服双龙决", true);
  // Variant 1 opens a window of type 1; any other variant opens type 10.
  a.OpenWindow(variant == 1 ? 1 : 10, 11, 50, 3600);
  session::TwinDragonsBlock& b = a.S().events.twin_dragons;
  b.variant = variant;
  b.window = 0;
  b.remain_times = 10;
  // Cleared so each test starts with only the names it sets.
  b.blacklist.clear();
}

// How Start_match is answered: ok with an opponent pushed, ok with none, or ok 0.
enum class Match { kOpponent, kNoOpponent, kRefused };

// The event's server: the room list, answers to what the rooms ask (Get_room_info from
// `info`), a match as told (accepted with an opponent at once unless said otherwise),
// fights won, the cross-server ticket and login, chat lines echoed.
void Play(ActivityFixture& a, const std::string& rooms, std::function<std::string()> info,
          Match match = Match::kOpponent) {
  a.PlayBattles();
  FakeGameServer& g = a.f.game;
  g.Reply("Hunter.Get_room_list", "Hunter.Get_room_list",
          "{'points':0,'had_team':0,'rooms':[" + rooms + "]}");
  g.Reply("Hunter.Create_room", "Hunter.Create_room", "{}");
  g.Reply("Hunter.Enter_room", "Hunter.Enter_room", "{}");
  // info is called on every request, so a counter inside it can change the answer between calls.
  g.On("Hunter.Get_room_info", [info](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Hunter.Get_room_info", info()));
  });
  g.Reply("Hunter.Notify_ready", "Hunter.Notify_ready", "{'pid':" + kOwn + "}");
  g.Reply("Hunter.Cross_Join", "Hunter.Cross_Join", "{}");
  g.Reply("Hunter.Cross_leave", "Hunter.Cross_leave", "{}");
  g.On("Hunter.Start_match", [match](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Hunter.Start_match",
                                     match == Match::kRefused ? "{'ok':0}" : "{'ok':1}"));
    // Only kOpponent follows with Opponent_info; kRefused and kNoOpponent stop at the ok answer.
    if (match != Match::kOpponent) return;
    s.SendToClient(r.client,
                   s.Frame("Hunter.Opponent_info",
                           "{'players':[{'pid':31,'nick':'田伯光','level':70}],'room_id':40,"
                           "'points':0,'is_attacker':1,'team_name':'青龙队'}"));
  });
  g.Reply("Hunter.Stop_match", "Hunter.Stop_match", "{}");
  // The fight request is answered with a Battle.Start_battle frame built by the fixture.
  g.Reply("Hunter.Start_battle", "Battle.Start_battle", a.StartBattle());
  g.Reply("Hunter.Open_box", "Hunter.Open_box", "{}");
  g.Reply("Hunter.Next_invite", "Hunter.Next_invite", "{}");
  g.Reply(
      "Player.Get_cross_server_id", "Player.Get_cross_server_id",
      "{'activities':[{'sid':" + std::to_string(kCrossSid) + ",'index':10},{'sid':77,'index':9}]}");
  g.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
          "{'info':'tick','time':'1700000200','hash':'h1'}");
  g.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
  activities::testing::EchoWorldChat(g);
}

// The event's end (of the variant's type), pushed when a request of `key` first arrives.
void EndOn(ActivityFixture& a, const std::string& key, int type = 1) {
  // Shared flag: std::exchange returns the old value, so only the first matching request pushes
  // the end, and later ones return at once.
  auto done = std::make_shared<bool>(false);
  a.f.game.On(key, [done, type](FakeGameServer& g, const ReceivedRequest&) {
    if (std::exchange(*done, true)) return;
    g.Push("Notify.Activity_end",
           "{'activity_type':" + std::to_string(type) + ",'camp_win_side':0}");
  });
}

// Records the moments at which requests of a kind arrive.
std::shared_ptr<std::vector<int64_t>> Times(ActivityFixture& a, const std::string& key) {
  // Times are fixture milliseconds from a.Now(). The handler holds a by reference, so the fixture
  // must outlive the run, as it does inside each test.
  auto times = std::make_shared<std::vector<int64_t>>();
  a.f.game.On(key,
              [times, &a](FakeGameServer&, const ReceivedRequest&) { times->push_back(a.Now()); });
  return times;
}

// The requests of one connection (0 the game link), without keep-alives.
std::vector<std::string> RequestsOn(const ActivityFixture& a, size_t client) {
  std::vector<std::string> keys;
  for (const auto& r : a.f.game.requests()) {
    if (r.client == client && r.Key() != "Player.") keys.push_back(r.Key());
  }
  return keys;
}

// std::search looks for part as one contiguous run; an empty part always matches.
bool Contains(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Each case shuts one gate after Arm and Play. The run must then send nothing, log no "[双龙决]"
// line, open no second connection, and leave the window and box count as given. Only the FuncList
// row named 华山论剑 opens the event; a 双龙决 row does not. No window today, or only a type-1 window for
// variant 10, sets the window to -1 and the box count to 0.
TEST(RunHunter, EachClosedGateSendsNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
    int remain_after;
  };
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("华山论剑", 51); }, 0, 10},
      {"no FuncList row of the sword tournament",
       [](ActivityFixture& a) {
         a.DropFeature("华山论剑");
         a.SetFeature("双龙决", 30);
       },
       0, 10},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0, 10},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动跨服双龙决", false); }, 0, 10},
      {"no boxes left", [](ActivityFixture& a) { a.S().events.twin_dragons.remain_times = 0; }, 0,
       0},
      {"counting down", [](ActivityFixture& a) { a.S().events.twin_dragons.window = 30; }, 30, 10},
      {"closed", [](ActivityFixture& a) { a.S().events.twin_dragons.window = -1; }, -1, 10},
      {"no window today", [](ActivityFixture& a) { a.S().timers.server_clock += 3 * 3600; }, -1, 0},
      {"the own server's window only: none across servers",
       [](ActivityFixture& a) {
         a.windows.clear();
         a.OpenWindow(1, 11, 50, 3600);
       },
       -1, 0},
      {"the window opens in 100 s", [](ActivityFixture& a) { a.S().timers.server_clock -= 700; },
       100, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, kRooms, [] { return RoomInfo({}); });
    c.close(a);
    RunHunter(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[双龙决]"}).empty());
    EXPECT_EQ(a.S().events.twin_dragons.window, c.window_after);
    EXPECT_EQ(a.S().events.twin_dragons.remain_times, c.remain_after);
    // A single client means no cross link was opened.
    EXPECT_EQ(a.f.game.clients(), 1);
  }
}

// Little-endian bytes of a whole number.
std::vector<uint8_t> Le(int64_t value, int bytes) {
  std::vector<uint8_t> out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return out;
}

std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Only the list is answered, so the run ends after its single create or enter request. It joins
// the highest-level room whose owner's nick is not blacklisted, taking the first listed on a tie,
// within 1 s of the list. Rooms of level 0 count as none. With no such room, it creates its own 20
// to 21.5 s after the list.
TEST(RunHunter, TheHighestRoomPastTheBlacklistElseAnOwnRoomAfterTwentySeconds) {
  struct Case {
    const char* name;
    std::string rooms;
    std::vector<std::string> blacklist;
    const char* line;
    int32_t room;  // -1: an own room
  };
  const Case cases[] = {
      {"an empty list", "", {}, "[双龙决]创建队伍", -1},
      {"every owner blacklisted", kRooms, {"林平之", "岳不群", "左冷禅"}, "[双龙决]创建队伍", -1},
      {"rooms of level 0 only",
       "{'pid':23,'level':0,'points':0,'room_id':13,'role_id':1,'nick':'左冷禅'}",
       {},
       "[双龙决]创建队伍",
       -1},
      {"equal levels: the first", kRooms, {}, "[双龙决]加入队伍:【岳不群】Lv.70", 12},
      {"the first blacklisted: the next of its level",
       kRooms,
       {"岳不群"},
       "[双龙决]加入队伍:【左冷禅】Lv.70",
       13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    a.S().events.twin_dragons.blacklist = c.blacklist;
    // Neither the creation nor the entry is answered: the run ends there, in no room.
    a.f.game.Reply("Hunter.Get_room_list", "Hunter.Get_room_list",
                   "{'points':0,'had_team':0,'rooms':[" + c.rooms + "]}");
    const auto listed = Times(a, "Hunter.Get_room_list");
    const auto created = Times(a, "Hunter.Create_room");
    const auto entered = Times(a, "Hunter.Enter_room");

    RunHunter(a.s);

    EXPECT_EQ(a.Lines({"[双龙决]"}), std::vector<std::string>{c.line});
    ASSERT_EQ(listed->size(), 1u);
    if (c.room < 0) {
      EXPECT_EQ(a.Requests(),
                (std::vector<std::string>{"Hunter.Get_room_list", "Hunter.Create_room"}));
      ASSERT_EQ(created->size(), 1u);
      EXPECT_GE(created->front() - listed->front(), 20'000);
      EXPECT_LE(created->front() - listed->front(), 21'500);
      // One Byte: the length 7, module 115, action 1, team 0.
      EXPECT_TRUE(Contains(a.f.game.ReceivedBytes(0), {7, 0, 0, 0, 115, 1, 0}));
      EXPECT_EQ(protocol::JsonMemberInt(a.Last("Hunter.Create_room"), "team"), 0);
    } else {
      EXPECT_EQ(a.Requests(),
                (std::vector<std::string>{"Hunter.Get_room_list", "Hunter.Enter_room"}));
      ASSERT_EQ(entered->size(), 1u);
      EXPECT_LE(entered->front() - listed->front(), 1'000);
      // A Num: eight bytes of the room id.
      EXPECT_TRUE(
          Contains(a.f.game.ReceivedBytes(0), Join({{14, 0, 0, 0, 115, 4}, Le(c.room, 8)})));
      EXPECT_EQ(protocol::JsonMemberInt(a.Last("Hunter.Enter_room"), "room_id"), c.room);
    }
    // Neither request is answered, so no room id is recorded.
    EXPECT_EQ(a.S().events.twin_dragons.room_id, -1);
  }
}

// A leader alone readies, invites on world chat with its room id 1 s, 61 s and 121 s after its
// readiness, and leaves 180 s after it. A member whose leader never readies sends no invites,
// leaves 62 s after its readiness, and ends with the leader on the blacklist without a line about
// it. Both log the three-minute line and the exit.
TEST(RunHunter, ALeaderWaitsThreeMinutesInvitingAtOneSixtyOneAndOneTwentyOneAMemberSixtyTwo) {
  struct Case {
    const char* name;
    std::string rooms;
    Info info;
    std::vector<int64_t> invites_after;  // from the readiness request, in ms
    int64_t gives_up_after;
    std::vector<std::string> lines;
    std::vector<std::string> blacklist;
  };
  const Case cases[] = {
      {"a leader alone",
       "",
       {8, kOwn, Member(kOwn, "令狐冲", 0)},
       {1'000, 61'000, 121'000},
       180'000,
       {"[双龙决]创建队伍", "[双龙决]令狐冲已准备", "[双龙决]等待3分钟还未开始，退出队伍",
        "[双龙决]退出"},
       {}},
      {"a member",
       kRooms,
       {12, kRival, Member(kRival, "岳不群", 0) + "," + Member(kOwn, "令狐冲", 0)},
       {},
       62'000,
       {"[双龙决]加入队伍:【岳不群】Lv.70", "[双龙决]令狐冲已准备",
        "[双龙决]等待3分钟还未开始，退出队伍", "[双龙决]退出"},
       {"岳不群"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    Play(a, c.rooms, [info = c.info] { return RoomInfo(info); });
    // The end arrives with the first leave, so the run stops after that room.
    EndOn(a, "Hunter.Leave_room");
    const auto ready = Times(a, "Hunter.Notify_ready");
    const auto invited = Times(a, "World.Chat");
    const auto left = Times(a, "Hunter.Leave_room");

    RunHunter(a.s);

    ASSERT_EQ(ready->size(), 1u);
    ASSERT_EQ(invited->size(), c.invites_after.size());
    for (size_t i = 0; i < invited->size(); ++i) {
      // Each gap may run up to 1.5 s past its mark.
      EXPECT_GE((*invited)[i] - ready->front(), c.invites_after[i]) << i;
      EXPECT_LE((*invited)[i] - ready->front(), c.invites_after[i] + 1'500) << i;
    }
    if (!invited->empty()) {
      EXPECT_EQ(protocol::JsonMemberText(a.Last("World.Chat"), "message"),
                "CMD_Hunter#{\"roomId\":8}");
    }
    // Two Leave_room requests are expected.
    ASSERT_EQ(left->size(), 2u);
    EXPECT_GE(left->front() - ready->front(), c.gives_up_after);
    EXPECT_LE(left->front() - ready->front(), c.gives_up_after + 2'000);
    EXPECT_EQ(a.Lines({"[双龙决]"}), c.lines);
    EXPECT_EQ(a.S().events.twin_dragons.blacklist, c.blacklist);
    // The invites go to world chat, yet none shows in the chat box.
    for (const auto& run : a.f.t.ui.runs) EXPECT_NE(run.box, platform::RichTextBox::Chat);
  }
}

// The player joins the rival's room and readies. The rival then leaves, never starts the match, or
// starts one that finds no opponent. In every case the rival ends on the blacklist and two
// Leave_room requests go out, but only the last two cases log the blacklist line.
TEST(RunHunter, AJoinedRoomsOwnerIsBlacklistedSilentlyAtTheReadinessElseWithAWord) {
  struct Case {
    const char* name;
    Info info;
    std::function<void(FakeGameServer&)> after_ready;
    std::vector<std::string> lines;  // after the join and the own readiness
  };
  const Case cases[] = {
      {"readiness given up after the leader left the player leading",
       {12, kRival, Member(kRival, "岳不群", 0) + "," + Member(kOwn, "令狐冲", 0)},
       [](FakeGameServer& g) {
         // 10 s after the readiness, the leader leaves and hands the lead to the own pid.
         g.SendLater(10'000, g.Frame("Hunter.Leave_room",
                                     "{'pid':" + kRival + ",'leader_pid':" + kOwn + "}"));
       },
       {"[双龙决]队长已离开，你成队长了", "[双龙决]岳不群已离开队伍",
        "[双龙决]等待3分钟还未开始，退出队伍"}},
      {"the match never started",
       {12, kRival, Member(kRival, "岳不群", 1) + "," + Member(kOwn, "令狐冲", 0)},
       [](FakeGameServer&) {},
       {"[双龙决]等待3分钟还未开始匹配，退出队伍", "[双龙决]岳不群加入到黑名单中"}},
      {"no opponent came",
       {12, kRival, Member(kRival, "岳不群", 1) + "," + Member(kOwn, "令狐冲", 0)},
       [](FakeGameServer& g) { g.SendLater(1'000, g.Frame("Hunter.Start_match", "{'ok':1}")); },
       {"[双龙决]等待3分钟还未匹配到，退出队伍", "[双龙决]岳不群加入到黑名单中"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    Play(
        a, kRooms, [info = c.info] { return RoomInfo(info); }, Match::kNoOpponent);
    a.f.game.On("Hunter.Notify_ready",
                [&c](FakeGameServer& g, const ReceivedRequest&) { c.after_ready(g); });
    EndOn(a, "Hunter.Leave_room");

    RunHunter(a.s);

    // Every case opens with the join and the own readiness and closes with the exit line.
    std::vector<std::string> lines = {"[双龙决]加入队伍:【岳不群】Lv.70", "[双龙决]令狐冲已准备"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("[双龙决]退出");
    EXPECT_EQ(a.Lines({"[双龙决]"}), lines);
    EXPECT_EQ(a.S().events.twin_dragons.blacklist, std::vector<std::string>{"岳不群"});
    EXPECT_EQ(a.Count("Hunter.Leave_room"), 2u);
  }
}

// Alone in its room, the leader sees a partner join at 10 s and ready at 21 s, and starts the
// match within 1.5 s of that. With no opponent, it stops the match twice (280 + 300 = 580 rounds),
// starting it again after the first stop. It leaves 1 to 2.5 s after the second stop, and the
// blacklist stays empty.
TEST(RunHunter, ALeaderReadyAtRoundTwentyWaitsFiveHundredEightyRoundsRematchingTwice) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1);
  Play(
      a, "",
      [] {
        return RoomInfo({8, kOwn, Member(kOwn, "令狐冲", 0)});
      },
      Match::kNoOpponent);
  a.f.game.On("Hunter.Notify_ready", [](FakeGameServer& g, const ReceivedRequest&) {
    g.SendLater(10'000, g.Frame("Hunter.Notify_join_partner", Member(kRival, "岳不群", 0)));
    g.SendLater(21'000, g.Frame("Hunter.Notify_ready", "{'pid':" + kRival + "}"));
  });
  EndOn(a, "Hunter.Leave_room");
  const auto ready = Times(a, "Hunter.Notify_ready");
  const auto started = Times(a, "Hunter.Start_match");
  const auto stopped = Times(a, "Hunter.Stop_match");
  const auto left = Times(a, "Hunter.Leave_room");

  RunHunter(a.s);

  ASSERT_EQ(started->size(), 3u);
  ASSERT_EQ(stopped->size(), 2u);
  ASSERT_EQ(left->size(), 2u);
  // Found ready in the round numbered 20.
  EXPECT_GE(started->front() - ready->front(), 21'000);
  EXPECT_LE(started->front() - ready->front(), 22'500);
  // 280 rounds of 600 ms to the first re-match, 300 more to the second, then the end.
  EXPECT_GE((*stopped)[0] - (*started)[0], 168'000);
  EXPECT_LE((*stopped)[0] - (*started)[0], 169'500);
  EXPECT_GE((*stopped)[1] - (*stopped)[0], 181'000);
  EXPECT_LE((*stopped)[1] - (*stopped)[0], 182'500);
  EXPECT_GE(left->front() - (*stopped)[1], 1'000);
  EXPECT_LE(left->front() - (*stopped)[1], 2'500);
  EXPECT_EQ(a.Lines({"[双龙决]"}),
            (std::vector<std::string>{"[双龙决]创建队伍", "[双龙决]令狐冲已准备",
                                      "[双龙决]岳不群加入队伍", "[双龙决]岳不群已准备",
                                      "[双龙决]开始匹配", "[双龙决]停止匹配", "[双龙决]停止匹配",
                                      "[双龙决]等待3分钟还未匹配到，退出队伍", "[双龙决]退出"}));
  EXPECT_TRUE(a.S().events.twin_dragons.blacklist.empty());
}

// With 双龙决转竞技队 on, the leader invites the ready partner into a team named from the draws. The
// partner's pid of 2^53 must go out as the exact 64-bit integer. The match is then refused three
// times, the leader leaves, and leader_pid ends at 0.
TEST(RunHunter, TheLeaderInvitesThePartnerIntoATeamOfADrawnNameByItsWholePid) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1);
  a.Setting("双龙决转竞技队", true);
  Play(
      a, "",
      [] {
        return RoomInfo(
            {8, kOwn,
             Member(kOwn, "令狐冲", 0) + "," + Member(std::to_string(kTwinId), "任盈盈", 1)});
      },
      Match::kRefused);
  a.f.game.On("Hunter.Team_create_invite", [](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Hunter.Team_create_invite", "{}"));
    g.SendLater(1'000, g.Frame("Hunter.T_c_p_to_leader", "{'accept':1}"));
  });
  EndOn(a, "Hunter.Leave_room");
  const auto invited = Times(a, "Hunter.Team_create_invite");
  const auto started = Times(a, "Hunter.Start_match");
  // Each draw call returns the next value in turn; the two int arguments are ignored.
  std::vector<int> draws = {4, 8, 20};
  size_t next = 0;

  RunHunterWithDraw(a.s, [&](int, int) { return draws[next++]; });

  const protocol::JsonValue invite = a.Last("Hunter.Team_create_invite");
  EXPECT_EQ(protocol::JsonMemberText(invite, "name"), "侠侣雷逆");
  EXPECT_EQ(protocol::JsonMemberInt64(invite, "member_pid"), kTwinId);
  // The pid's eight bytes, then the name's length and bytes.
  const std::string name = "侠侣雷逆";
  // Module 115, action 24; std::string size counts bytes, so the two-byte length holds the name's
  // byte count, not its character count.
  EXPECT_TRUE(
      Contains(a.f.game.ReceivedBytes(0), Join({{115, 24},
                                                Le(kTwinId, 8),
                                                Le(static_cast<int64_t>(name.size()), 2),
                                                std::vector<uint8_t>(name.begin(), name.end())})));
  // The partner's answer after 1 s, then 2 s more before the match.
  ASSERT_EQ(invited->size(), 1u);
  ASSERT_EQ(started->size(), 2u);
  EXPECT_GE(started->front() - invited->front(), 3'000);
  EXPECT_LE(started->front() - invited->front(), 4'000);
  EXPECT_EQ(a.Lines({"[双龙决]"}),
            (std::vector<std::string>{
                "[双龙决]创建队伍", "[双龙决]令狐冲已准备", "[双龙决]邀请转换竞技队",
                "[双龙决]同意转竞技队伍", "[双龙决]开始匹配", "[双龙决]发起匹配失败",
                "[双龙决]发起匹配失败", "[双龙决]发起匹配失败，退出队伍", "[双龙决]退出"}));
  EXPECT_EQ(a.S().events.twin_dragons.leader_pid, 0);
}

// Variant 10 asks the game link for the cross server id and login ticket, then opens a second link
// with sid 55. It logs in and joins there, fights over that link and leaves it, while the room,
// match and box requests stay on the game link. Variant 1 sends everything on the game link and
// opens no second one. The challenge line ends in 真 across servers and in 假 on the own server.
TEST(RunHunter, AcrossServersTheEventAndItsFightGoOverTheCrossLinkOnItsOwnServerNothingDoes) {
  struct Case {
    const char* name;
    int variant;
    std::vector<std::string> game;
    std::vector<std::string> cross;
    const char* challenge;
  };
  const Case cases[] = {
      {"across servers",
       10,
       {"Player.Get_cross_server_id", "Player.Get_cross_login_info", "Hunter.Get_room_list",
        "Hunter.Create_room", "Hunter.Get_room_info", "Hunter.Notify_ready", "Hunter.Start_match",
        "Hunter.Open_box", "Hunter.Get_room_info", "Hunter.Leave_room"},
       {"Player.Cross_login", "Hunter.Cross_Join", "Hunter.Start_battle", "Battle.Start_ready",
        "Battle.Next_round", "Hunter.Cross_leave"},
       "[双龙决]发起挑战真"},
      {"on the own server",
       1,
       {"Hunter.Get_room_list", "Hunter.Create_room", "Hunter.Get_room_info", "Hunter.Notify_ready",
        "Hunter.Start_match", "Hunter.Start_battle", "Battle.Start_ready", "Battle.Next_round",
        "Hunter.Open_box", "Hunter.Get_room_info", "Hunter.Leave_room"},
       {},
       "[双龙决]发起挑战假"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.variant);
    // The box count as the server keeps it: none left after the fight.
    auto infos = std::make_shared<int>(0);
    Play(a, "", [infos] {
      return RoomInfo({8, kOwn, Member(kOwn, "令狐冲", 0) + "," + Member(kRival, "岳不群", 1),
                       ++*infos == 1 ? 10 : 0});
    });

    RunHunter(a.s);

    EXPECT_EQ(RequestsOn(a, 0), c.game);
    if (c.cross.empty()) {
      EXPECT_EQ(a.f.game.clients(), 1);
    } else {
      EXPECT_EQ(RequestsOn(a, 1), c.cross);
      EXPECT_EQ(a.f.game.OpeningId(1), kCrossSid);
    }
    EXPECT_EQ(a.Lines({"[双龙决]"}),
              (std::vector<std::string>{"[双龙决]创建队伍", "[双龙决]令狐冲已准备",
                                        "[双龙决]开始匹配", "[双龙决]匹配到队伍：青龙队",
                                        c.challenge, "[双龙决]开启宝箱", "[双龙决]退出"}));
    EXPECT_EQ(a.S().battle.status, 1);
    EXPECT_EQ(a.S().events.twin_dragons.remain_times, 0);
    EXPECT_EQ(a.S().events.twin_dragons.window, 0);
  }
}

// The room keeps ten boxes, so after the fight and the box only the event's state and the loop
// decide what happens next. While the event is open, the run asks for the next fight. An end
// pushed during the fight, or the loop stopped with state 2, skips that request and the run
// leaves. The box count stays 10, and the run returns within 60 s.
TEST(RunHunter, BoxesLeftKeepTheRunOnlyWhileTheEventIsOpenAndTheLoopRuns) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> arrange;
    size_t next_invites;
  };
  const Case cases[] = {
      {"the event goes on: the next fight is asked for",
       [](ActivityFixture& a) { EndOn(a, "Hunter.Next_invite"); }, 1},
      {"the event ends in the fight", [](ActivityFixture& a) { EndOn(a, "Battle.Next_round"); }, 0},
      {"the user stops in the fight",
       [](ActivityFixture& a) {
         a.f.game.On("Battle.Next_round",
                     [&a](FakeGameServer&, const ReceivedRequest&) { a.S().state = 2; });
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    Play(a, "", [] {
      return RoomInfo({8, kOwn, Member(kOwn, "令狐冲", 0) + "," + Member(kRival, "岳不群", 1)});
    });
    c.arrange(a);
    // A second match would be a new round: the link closes there, which ends any run.
    auto matches = std::make_shared<int>(0);
    a.f.game.On("Hunter.Start_match", [matches](FakeGameServer& g, const ReceivedRequest&) {
      if (++*matches == 2) g.CloseClients();
    });
    const int64_t before = a.Now();

    RunHunter(a.s);

    std::vector<std::string> want = {"Hunter.Get_room_list", "Hunter.Create_room",
                                     "Hunter.Get_room_info", "Hunter.Notify_ready",
                                     "Hunter.Start_match",   "Hunter.Start_battle",
                                     "Battle.Start_ready",   "Battle.Next_round",
                                     "Hunter.Open_box",      "Hunter.Get_room_info"};
    if (c.next_invites) want.push_back("Hunter.Next_invite");
    want.push_back("Hunter.Leave_room");
    EXPECT_EQ(a.Requests(), want);
    EXPECT_EQ(a.Lines({"[双龙决]"}).back(), "[双龙决]退出");
    EXPECT_EQ(a.S().events.twin_dragons.remain_times, 10);
    EXPECT_LT(a.Now() - before, 60'000);
  }
}

// Each ending is fired 3000 ms after the match request, while no opponent comes. The run must
// return within 40 s. The game link's requests stop at Start_match, the cross link carries only
// the login and join, and no exit line is logged.
TEST(RunHunter, ALostLinkOrANewLoginEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(
        a, "",
        [] {
          return RoomInfo({8, kOwn, Member(kOwn, "令狐冲", 0) + "," + Member(kRival, "岳不群", 1)});
        },
        Match::kNoOpponent);
    // The session the run was given is kept and checked, whatever the ending does to a.s.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    // While an opponent is awaited.
    a.EndAfter("Hunter.Start_match", 3000, c.end);
    const int64_t before = a.Now();

    RunHunter(routine_session);

    EXPECT_LT(a.Now() - before, 40'000);
    EXPECT_EQ(RequestsOn(a, 0),
              (std::vector<std::string>{"Player.Get_cross_server_id", "Player.Get_cross_login_info",
                                        "Hunter.Get_room_list", "Hunter.Create_room",
                                        "Hunter.Get_room_info", "Hunter.Notify_ready",
                                        "Hunter.Start_match"}));
    EXPECT_EQ(RequestsOn(a, 1),
              (std::vector<std::string>{"Player.Cross_login", "Hunter.Cross_Join"}));
    EXPECT_EQ(
        a.Lines({"[双龙决]"}),
        (std::vector<std::string>{"[双龙决]创建队伍", "[双龙决]令狐冲已准备", "[双龙决]开始匹配"}));
  }
}

}  // namespace
}  // namespace events
