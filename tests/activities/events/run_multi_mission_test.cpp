/*
 * Tests RunMultiMission, the multi-mission event run, against a scripted fake game server. Each
 * test arms the event with Arm (feature, setting, window, tries, mission and item tables) and
 * scripts the hall with Play, plus per-request handlers that answer at once or push frames later.
 * It then runs RunMultiMission to its end and checks three things: the requests sent in order, the
 * log lines that start with "[多人关卡]", and the session's multi_mission block. Room ids above 2^53
 * check that ids travel as whole integers from reply to request and onto the wire.
 */
#include "activities/events/run_multi_mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "app/program_context.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::Json;
using activities::testing::kOwnId;
using activities::testing::kPointX;
using activities::testing::kPointY;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Two room ids above 2^53 that agree as reals; the player's own room above 2^53 too.
constexpr int64_t kRoomA = 9007199254740993;
// kRoomA is 2^53+1 and kRoomB is 2^53. A double holds no odd value there, so 2^53+1 rounds to 2^53
// and the two become equal as reals. kOwnRoom, 2^53+7, would likewise become 2^53+8.
constexpr int64_t kRoomB = 9007199254740992;
constexpr int64_t kOwnRoom = 9007199254740999;
// Own and rival pids as decimal text, spliced unquoted into the JSON strings the helpers build.
const std::string kOwn = std::to_string(kOwnId);
const std::string kRival = std::to_string(kRivalId);

// One entry of a room-list reply, in the same single-quoted JSON as the other replies. By default
// it is mission 102 with one member and no password: Room(31) gives
// {'room_id':31,'mission_id':102,'num':1,'set_password':0}.
std::string Room(int64_t id, int mission = 102, int num = 1) {
  return "{'room_id':" + std::to_string(id) + ",'mission_id':" + std::to_string(mission) +
         ",'num':" + std::to_string(num) + ",'set_password':0}";
}

// One room member. pid goes in as a number, nick as a quoted string, and ready becomes is_ready,
// which the joined-room cases set to 1 for the leader and 0 for the player.
std::string Partner(const std::string& pid, const char* nick, int ready) {
  return "{'pid':" + pid + ",'nick':'" + nick + "','role_id':1,'level':60,'vip_level':0," +
         "'is_ready':" + std::to_string(ready) +
         ",'is_hang':0,'buddy_role_id':0,'fight_beast_id':0,'fashion_id':0}";
}

// A room-info push, always for mission 102. partners is already a comma-joined list of Partner
// entries, and remain defaults to 4 tries.
std::string RoomInfo(int64_t room, const std::string& leader, const std::string& partners,
                     int remain = 4) {
  return "{'room_id':" + std::to_string(room) + ",'mission_id':102,'leader_pid':" + leader +
         ",'partners':[" + partners + "],'remain_times':" + std::to_string(remain) +
         ",'is_pass':0}";
}

// The event started with its window open from 11:50 to 12:50, four tries left, the
// missions of the tables and the highest mission wanted.
void Arm(ActivityFixture& a) {
  // The feature row is set to 30; the locked case raises it to 51, which closes the gate.
  a.SetFeature("多人副本", 30);
  a.Setting("自动多人关卡", true);
  // Window 0 opens at 11:50 for 3600 s. The gate cases move the clock against it: 700 s back lands
  // 100 s before opening, and 3 h forward lands past 12:50.
  a.OpenWindow(0, 11, 50, 3600);
  // 0 marks the window as open; the gate cases also use 30 for counting down and -1 for closed.
  a.S().events.multi_mission.window = 0;
  a.S().events.multi_mission.remain_times = 4;
  // Builds a 21-column row with only the id, quoted name, level and key columns filled.
  const auto row = [](int id, const char* name, int level, int key) {
    return session::Row(21, {{0, std::to_string(id)},
                             {1, std::string("'") + name + "'"},
                             {3, std::to_string(level)},
                             {19, std::to_string(key)}});
  };
  // Mission 101 山洞 needs level 20 and 102 古墓 needs level 40, so the player's level picks 古墓 as the
  // highest, and level 10 leaves no mission at all.
  a.SetTable("MultiMissionList",
             Json("{'101':" + row(101, "山洞", 20, 5) + ",'102':" + row(102, "古墓", 40, 8) + "}"));
  // Box award names: items 301 and 302 appear as 玄铁剑 and 金疮药 in the "获得" line, each followed by a
  // semicolon.
  a.SetTable("ItemList", Json("{'301':[301,0,0,0,'玄铁剑'],'302':[302,0,0,0,'金疮药']}"));
}

// The server of a hall holding `rooms`, with `remain` tries and key 10: town, battles won,
// rooms left for Town.Leave, ready and box answered, chat lines echoed as the world
// channel does.
void Play(ActivityFixture& a, const std::string& rooms, int remain = 4, bool answer_box = true) {
  a.PlayTown();
  a.PlayBattles();
  FakeGameServer& g = a.f.game;
  g.Reply("Multi_mission.Get_room_list", "Multi_mission.Get_room_list",
          "{'rooms':[" + rooms + "],'remain_times':" + std::to_string(remain) + ",'key':10}");
  // Ready is answered with the player's own pid, the same frame a partner's ready arrives in when
  // pushed.
  g.Reply("Multi_mission.Notify_ready", "Multi_mission.Notify_ready", "{'pid':" + kOwn + "}");
  g.Reply("Multi_mission.Leave_room", "Town.Leave", "{'player_id':" + kOwn + "}");
  // Passing false leaves Open_box with no reply, for the test of an unanswered box.
  if (answer_box) {
    g.Reply("Multi_mission.Open_box", "Multi_mission.Open_box",
            "{'award_item_ids':[{'item_id':301},{'item_id':302}]}");
  }
  g.Reply("Multi_mission.Clear_blockage", "Multi_mission.Clear_blockage", "{}");
  // Starting a battle is answered with the fixture's Battle.Start_battle frame, which drives the
  // won fight.
  g.Reply("Multi_mission.Start_battle", "Battle.Start_battle", a.StartBattle());
  activities::testing::EchoWorldChat(g);
}

// The event's end, pushed when the player leaves a room: the run ends after it.
void EndOnLeaving(ActivityFixture& a) {
  // Every Leave_room request triggers the push, so the window turns to -1 and no further room is
  // tried.
  a.f.game.On("Multi_mission.Leave_room", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Activity_end", "{'activity_type':0,'camp_win_side':0}");
  });
}

// Room ids of each Enter_room request in send order. They are read as 64-bit integers, so 2^53+1
// and 2^53 stay apart.
std::vector<int64_t> EnteredRooms(const ActivityFixture& a) {
  std::vector<int64_t> ids;
  for (const auto& r : a.f.game.requests()) {
    if (r.Key() == "Multi_mission.Enter_room") {
      ids.push_back(protocol::JsonMemberInt64(r.fields, "room_id"));
    }
  }
  return ids;
}

// What a left room must leave behind: zero room, mission and leader, and an empty partners array.
void ExpectRoomCleared(const session::MultiMissionBlock& b) {
  EXPECT_EQ(b.room_id, 0);
  EXPECT_EQ(b.mission_id, 0);
  EXPECT_EQ(b.leader_pid, 0);
  EXPECT_EQ(protocol::JsonToText(b.partners), "[]");
}

// The two lines each run logs once the room list is answered and a mission fits the level.
const std::vector<std::string> kOpening = {"[多人关卡]查看信息", "[多人关卡]可挑战最高副本:古墓"};

// Takes more by value and returns kOpening followed by those lines.
std::vector<std::string> Opening(std::vector<std::string> more) {
  std::vector<std::string> all = kOpening;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Each case first builds a complete hall, then closes one gate. The run must send no request and
// log no line, and must leave window and tries as the case gives.
TEST(RunMultiMission, EachClosedGateSendsNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
    int remain_after;
  };
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("多人副本", 51); }, 0, 4},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("多人副本"); }, 0, 4},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0, 4},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动多人关卡", false); }, 0, 4},
      {"no tries left", [](ActivityFixture& a) { a.S().events.multi_mission.remain_times = 0; }, 0,
       0},
      {"counting down", [](ActivityFixture& a) { a.S().events.multi_mission.window = 30; }, 30, 4},
      {"closed", [](ActivityFixture& a) { a.S().events.multi_mission.window = -1; }, -1, 4},
      {"no window today", [](ActivityFixture& a) { a.S().timers.server_clock += 3 * 3600; }, -1, 0},
      {"the window opens in 100 s", [](ActivityFixture& a) { a.S().timers.server_clock -= 700; },
       100, 4},
  };
  // A fresh fixture per case, so no request or line carries over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Room(kRoomA));
    c.close(a);
    RunMultiMission(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[多人关卡]"}).empty());
    EXPECT_EQ(a.S().events.multi_mission.window, c.window_after);
    EXPECT_EQ(a.S().events.multi_mission.remain_times, c.remain_after);
  }
}

// Each case lets only the room list out: no reply, zero tries, or no mission at the player's
// level. Without a reply even the zero-tries line never comes.
TEST(RunMultiMission, EndsAfterTheRoomListWithoutTriesMissionOrAnswer) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> play;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"unanswered", [](ActivityFixture& a) { a.PlayTown(); }, {"[多人关卡]查看信息"}},
      {"no tries",
       [](ActivityFixture& a) { Play(a, Room(kRoomA), 0); },
       {"[多人关卡]查看信息", "[多人关卡]剩余次数为0，退出"}},
      {"no mission for the level",
       [](ActivityFixture& a) {
         Play(a, Room(kRoomA));
         a.S().player.level = 10;
       },
       {"[多人关卡]查看信息"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.play(a);
    RunMultiMission(a.s);
    EXPECT_EQ(a.Requests(), std::vector<std::string>{"Multi_mission.Get_room_list"});
    EXPECT_EQ(a.Lines({"[多人关卡]"}), c.lines);
  }
}

// Joins kRoomA with one try left and the leader already ready. After the player's ready, the case
// decides whether the leader starts the fight, leaves and names the player as leader, or kicks the
// player.
TEST(RunMultiMission, AJoinedRoomEndsInItsFightTheLeadersFlightOrAKick) {
  struct Case {
    const char* name;
    std::function<void(FakeGameServer&)> after_ready;
    std::vector<std::string> middle;  // requests between Notify_ready and Leave_room
    std::vector<std::string> lines;   // after "加入成功"
    int remain_after;
    int window_after;
  };
  const Case cases[] = {
      {"the leader starts the mission: fight, box, no walk",
       [](FakeGameServer& g) {
         g.SendLater(
             3000, g.Frame("Battle.Start_battle", testing_support::StartBattle(kOwnId, kRivalId)));
       },
       {"Battle.Start_ready", "Battle.Next_round", "Multi_mission.Open_box"},
       {"[多人关卡]开启宝箱", "[多人关卡]获得:玄铁剑;金疮药;"},
       0,
       -1},
      {"the leader leaves and names the player",
       [](FakeGameServer& g) {
         g.SendLater(2000, g.Frame("Multi_mission.Leave_room",
                                   "{'pid':" + kRival + ",'leader_pid':" + kOwn + "}"));
       },
       {},
       {"[多人关卡]房主跑了"},
       1,
       -1},
      {"kicked",
       [](FakeGameServer& g) {
         g.SendLater(2000, g.Frame("Multi_mission.Kick", "{'pid':" + kOwn + "}"));
       },
       {},
       {"[多人关卡]被踢出房间了", "[多人关卡]成员不足，离开房间"},
       1,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Room(kRoomA), 1);
    // The join succeeds at once and the room info follows, so the run sees the rival as leader and
    // itself not yet ready.
    a.f.game.On("Multi_mission.Enter_room", [](FakeGameServer& g, const ReceivedRequest& r) {
      g.SendToClient(r.client, g.Frame("Multi_mission.Enter_room", "{'status':0}"));
      g.SendToClient(
          r.client,
          g.Frame("Multi_mission.Get_room_info",
                  RoomInfo(kRoomA, kRival,
                           Partner(kRival, "岳不群", 1) + "," + Partner(kOwn, "令狐冲", 0), 1)));
    });
    // The case's push is scheduled from the ready request, so its delay counts from the player's
    // ready.
    a.f.game.On("Multi_mission.Notify_ready",
                [&c](FakeGameServer& g, const ReceivedRequest&) { c.after_ready(g); });
    // The end pushed on leaving turns the window to -1 in every case.
    EndOnLeaving(a);

    RunMultiMission(a.s);

    std::vector<std::string> want = {"Multi_mission.Get_room_list", "Multi_mission.Enter_room",
                                     "Multi_mission.Notify_ready"};
    want.insert(want.end(), c.middle.begin(), c.middle.end());
    // Every case ends by leaving and re-entering town; only the fight case has requests in
    // between.
    want.insert(want.end(), {"Multi_mission.Leave_room", "Town.Enter"});
    EXPECT_EQ(a.Requests(), want);
    // Whole on the wire, not a neighbour of the same real.
    EXPECT_EQ(EnteredRooms(a), std::vector<int64_t>{kRoomA});
    // The room has no password, so the join sends an empty one.
    EXPECT_EQ(protocol::JsonMemberText(a.Last("Multi_mission.Enter_room"), "password"), "");
    std::vector<std::string> lines = Opening({"[多人关卡]加入副本:古墓", "[多人关卡]加入成功"});
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(a.Lines({"[多人关卡]"}), lines);
    const session::MultiMissionBlock& b = a.S().events.multi_mission;
    ExpectRoomCleared(b);
    // Only the fight uses a try: 1 becomes 0 there, and stays 1 after the flight or the kick.
    EXPECT_EQ(b.remain_times, c.remain_after);
    EXPECT_EQ(b.window, c.window_after);
    // Back into town, not onto its point.
    EXPECT_EQ(a.S().player.at_x, kPointX + 400);
  }
}

// With no box reply after a won fight, the run stops at Open_box. It sends no Leave_room or
// Town.Enter, so room id, leader and tries are left as they were.
TEST(RunMultiMission, AnUnansweredBoxAfterAWinEndsTheRunWithoutLeavingTheRoom) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a, Room(kRoomA), 1, false);
  a.f.game.On("Multi_mission.Enter_room", [](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Multi_mission.Enter_room", "{'status':0}"));
    g.SendToClient(
        r.client,
        g.Frame("Multi_mission.Get_room_info",
                RoomInfo(kRoomA, kRival,
                         Partner(kRival, "岳不群", 1) + "," + Partner(kOwn, "令狐冲", 0), 1)));
  });
  a.f.game.On("Multi_mission.Notify_ready", [](FakeGameServer& g, const ReceivedRequest&) {
    // The leader starts 1000 ms after the player's ready.
    g.SendLater(1000,
                g.Frame("Battle.Start_battle", testing_support::StartBattle(kOwnId, kRivalId)));
  });

  RunMultiMission(a.s);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Multi_mission.Get_room_list", "Multi_mission.Enter_room",
                                      "Multi_mission.Notify_ready", "Battle.Start_ready",
                                      "Battle.Next_round", "Multi_mission.Open_box"}));
  EXPECT_EQ(a.Lines({"[多人关卡]"}).back(), "[多人关卡]开启宝箱");
  const session::MultiMissionBlock& b = a.S().events.multi_mission;
  EXPECT_EQ(b.room_id, kRoomA);
  EXPECT_EQ(b.leader_pid, kRivalId);
  EXPECT_EQ(b.remain_times, 1);
}

// The join status is matched against the named constants in the program definitions. Once
// full_is_9 moves FULL to 9, the value 9 refuses and 2 joins silently.
TEST(RunMultiMission, TheJoinStatusIsTheDefinitionsConstantOfEachNameAtEachTest) {
  struct Case {
    const char* name;
    int status;
    std::function<void()> define;
    const char* line;  // empty: joined without a word; null: joined with "加入成功"
    bool refused;
  };
  // Rewrites the FULL join-status constant in the program's definitions to 9.
  const auto full_is_9 = [] {
    protocol::JsonSetMember(app::Program().definitions.Enum,
                            "Multi_mission.ENTER_ROOM_STATUS_FAILED_FULL", 9);
  };
  const Case cases[] = {
      {"success", 0, [] {}, nullptr, false},
      {"wrong password", 1, [] {}, "加入失败，需要密码", true},
      {"full", 2, [] {}, "加入失败，成员已满", true},
      {"gone", 3, [] {}, "加入失败，副本不存在", true},
      {"level too low", 4, [] {}, "加入失败，等级不足", true},
      {"locked", 5, [] {}, "加入失败，副本锁定", true},
      {"a status no constant names counts as joined", 7, [] {}, "", false},
      {"full renamed: its new value refuses", 9, full_is_9, "加入失败，成员已满", true},
      {"full renamed: its old value joins", 2, full_is_9, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.define();
    // A room with a password, whose id agrees with the first fitting one as a real.
    Play(a, "{'room_id':" + std::to_string(kRoomB) +
                ",'mission_id':102,'num':1,'set_password':1}," + Room(kRoomA) + "," + Room(31));
    // The first join answered with the status; the next one not, which ends the run.
    auto joins = std::make_shared<int>(0);
    // A value-captured int could not be incremented in this lambda. The shared counter lets only
    // the first join be answered.
    a.f.game.On("Multi_mission.Enter_room",
                [joins, status = c.status](FakeGameServer& g, const ReceivedRequest& r) {
                  // The second join to any room gets no reply, which ends the run.
                  if (++*joins > 1) return;
                  g.SendToClient(r.client, g.Frame("Multi_mission.Enter_room",
                                                   "{'status':" + std::to_string(status) + "}"));
                });

    RunMultiMission(a.s);

    // Expected lines in order. First the join. Then 加入成功 when line is null, or the given line when
    // it is non-empty. Then the leave when joined, and last the second join attempt.
    std::vector<std::string> lines = Opening({"[多人关卡]加入副本:古墓"});
    if (c.line == nullptr) lines.push_back("[多人关卡]加入成功");
    if (c.line != nullptr && *c.line) lines.push_back(std::string("[多人关卡]") + c.line);
    // A joined room never gets its room info here, so the run leaves it as short of members.
    if (!c.refused) lines.push_back("[多人关卡]成员不足，离开房间");
    lines.push_back("[多人关卡]加入副本:古墓");
    EXPECT_EQ(a.Lines({"[多人关卡]"}), lines);
    std::vector<std::string> want = {"Multi_mission.Get_room_list", "Multi_mission.Enter_room"};
    if (!c.refused) {
      want.insert(want.end(),
                  {"Multi_mission.Notify_ready", "Multi_mission.Leave_room", "Town.Enter"});
    }
    want.push_back("Multi_mission.Enter_room");
    EXPECT_EQ(a.Requests(), want);
    // The refused room is dropped by its whole id, not the one equal to it as a real.
    EXPECT_EQ(EnteredRooms(a), (std::vector<int64_t>{kRoomA, c.refused ? 31 : kRoomA}));
    // Refused, kRoomA alone is removed, leaving kRoomB and 31. Joined, all three stay, and the
    // second join picks kRoomA again.
    EXPECT_EQ(protocol::JsonArrayLength(a.S().events.multi_mission.rooms), c.refused ? 2 : 3);
  }
}

// The list comes back empty, and a two-member room is pushed 2000 ms after the list request. The
// run must join it within 3500 ms and never create a room of its own.
TEST(RunMultiMission, ARoomPushedDuringTheSearchIsJoined) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a, "");
  a.f.game.On("Multi_mission.Get_room_list", [](FakeGameServer& g, const ReceivedRequest&) {
    g.SendLater(2000, g.Frame("Multi_mission.Notify_add_room", Room(kRoomA, 102, 2)));
  });
  // Captured by reference, so the test can read the join time after the run.
  int64_t entered_at = 0;
  a.f.game.On("Multi_mission.Enter_room",
              [&](FakeGameServer&, const ReceivedRequest&) { entered_at = a.Now(); });
  const int64_t before = a.Now();

  RunMultiMission(a.s);

  EXPECT_EQ(EnteredRooms(a), std::vector<int64_t>{kRoomA});
  EXPECT_EQ(a.Count("Multi_mission.Create_room"), 0u);
  EXPECT_GE(entered_at - before, 2000);
  EXPECT_LE(entered_at - before, 3500);
}

// Setting 101 chooses 山洞, but the list holds only 古墓 rooms, so the run creates a 101 room. A rival
// joins 3000 ms after creation and readies at 5000 ms.
TEST(RunMultiMission, AnOwnRoomReadyFightsTheSettingsMissionOpensTheBoxAndWalks) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingInt(a.S().settings, "多人副本类型", 101);
  // Rooms of the highest mission only: none of the chosen one.
  Play(a, Room(kRoomA, 102, 1), 1);
  a.f.game.On("Multi_mission.Create_room", [](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Multi_mission.Create_room", "{}"));
    g.SendToClient(r.client, g.Frame("Multi_mission.Get_room_info",
                                     RoomInfo(kOwnRoom, kOwn, Partner(kOwn, "令狐冲", 0), 1)));
    g.SendLater(3000, g.Frame("Multi_mission.Notify_join_partner", Partner(kRival, "岳不群", 0)));
    g.SendLater(5000, g.Frame("Multi_mission.Notify_ready", "{'pid':" + kRival + "}"));
  });
  const int64_t before = a.Now();

  RunMultiMission(a.s);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{
                "Multi_mission.Get_room_list", "Multi_mission.Create_room",
                "Multi_mission.Notify_ready", "World.Chat", "Multi_mission.Clear_blockage",
                "Multi_mission.Start_battle", "Battle.Start_ready", "Battle.Next_round",
                "Multi_mission.Open_box", "Multi_mission.Leave_room", "Town.Enter", "Town.Move"}));
  // The created room and the started battle both carry the setting's mission, 101.
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Multi_mission.Create_room"), "mission_id"), 101);
  EXPECT_EQ(protocol::JsonMemberText(a.Last("Multi_mission.Create_room"), "password"), "");
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Multi_mission.Start_battle"), "battle_id"), 101);
  EXPECT_EQ(a.Lines({"[多人关卡]"}),
            Opening({"[多人关卡]创建副本:山洞", "[多人关卡]开始挑战", "[多人关卡]开启宝箱",
                     "[多人关卡]获得:玄铁剑;金疮药;"}));
  // The search of 10 s came first.
  EXPECT_GE(a.Now() - before, 15'000);
  const session::MultiMissionBlock& b = a.S().events.multi_mission;
  ExpectRoomCleared(b);
  EXPECT_EQ(b.remain_times, 0);
  // After the walk the player stands within 100 beyond the town point on each axis, unlike the 400
  // offset of a plain town entry.
  EXPECT_GT(a.S().player.at_x, kPointX);
  EXPECT_LE(a.S().player.at_x, kPointX + 100);
  EXPECT_GT(a.S().player.at_y, kPointY);
  EXPECT_LE(a.S().player.at_y, kPointY + 100);
}

// The invitation posted to world chat: a fixed prefix, then double-quoted JSON with room id, no
// password and mission id.
std::string Invitation(int64_t room, int mission) {
  return "CMD_MultiMission#{\"roomId\":" + std::to_string(room) +
         ",\"setPassword\":0,\"missionId\":" + std::to_string(mission) + "}";
}

TEST(RunMultiMission, AnOwnRoomInvitesEveryEighteenSecondsTenTimesThenIsLeft) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a, "");
  EndOnLeaving(a);
  int64_t created_at = 0;
  a.f.game.On("Multi_mission.Create_room", [&](FakeGameServer& g, const ReceivedRequest& r) {
    created_at = a.Now();
    g.SendToClient(r.client, g.Frame("Multi_mission.Create_room", "{}"));
    // The room's information comes only after the first invitation.
    g.SendLater(5000, g.Frame("Multi_mission.Get_room_info",
                              RoomInfo(kOwnRoom, kOwn, Partner(kOwn, "令狐冲", 1))));
  });
  std::vector<int64_t> invited_at;
  std::vector<std::string> messages;
  a.f.game.On("World.Chat", [&](FakeGameServer&, const ReceivedRequest& r) {
    invited_at.push_back(a.Now());
    messages.push_back(protocol::JsonMemberText(r.fields, "message"));
    EXPECT_EQ(protocol::JsonMemberInt(r.fields, "chat_type"), 0);
  });

  RunMultiMission(a.s);

  ASSERT_EQ(invited_at.size(), 10u);
  // The first invitation goes out 300-1500 ms after creation, before the room info arrives at 5000
  // ms, so it carries room 0 and mission 0.
  EXPECT_GE(invited_at[0] - created_at, 300);
  EXPECT_LE(invited_at[0] - created_at, 1500);
  for (size_t i = 1; i < invited_at.size(); ++i) {
    // Each later invitation follows the one before by 18-19 s.
    EXPECT_GE(invited_at[i] - invited_at[i - 1], 18'000) << i;
    EXPECT_LE(invited_at[i] - invited_at[i - 1], 19'000) << i;
  }
  EXPECT_EQ(messages[0], Invitation(0, 0));
  for (size_t i = 1; i < messages.size(); ++i) EXPECT_EQ(messages[i], Invitation(kOwnRoom, 102));
  // The line's bytes on the wire: its length (16 bits, low byte first), then the text.
  const std::string line = Invitation(kOwnRoom, 102);
  const std::vector<uint8_t> bytes = a.f.game.ReceivedBytes(0);
  // Invitation(kOwnRoom, 102) is 76 characters long, so the prefix is the bytes 76 and 0. The full
  // 16-digit id in the text shows it was sent unrounded.
  std::vector<uint8_t> utf = {static_cast<uint8_t>(line.size()),
                              static_cast<uint8_t>(line.size() >> 8)};
  utf.insert(utf.end(), line.begin(), line.end());
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), utf.begin(), utf.end()), bytes.end());
  // The echoed lines never reach the chat room.
  for (const auto& run : a.f.t.ui.runs) EXPECT_NE(run.box, platform::RichTextBox::Chat);
  EXPECT_EQ(a.Lines({"[多人关卡]"}),
            Opening({"[多人关卡]创建副本:古墓", "[多人关卡]成员不足，离开房间"}));
  // After the tenth invitation the run leaves the room and re-enters town, and the pushed end
  // stops any next room.
  EXPECT_EQ(a.Requests().back(), "Town.Enter");
  ExpectRoomCleared(a.S().events.multi_mission);
}

// Five own rooms given up with no fight end the run; a fight in an own room starts the count
// afresh.
TEST(RunMultiMission, TheFifthOwnRoomGivenUpSinceTheLastOwnFightEndsTheRun) {
  struct Case {
    const char* name;
    int fought_room;  // the own room a partner joins; 0: none
    size_t rooms;
  };
  const Case cases[] = {
      {"five given up", 0, 5},
      {"four given up, a fight, five given up", 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, "");
    auto created = std::make_shared<int>(0);
    a.f.game.On("Multi_mission.Create_room", [created, fought = c.fought_room](
                                                 FakeGameServer& g, const ReceivedRequest& r) {
      g.SendToClient(r.client, g.Frame("Multi_mission.Create_room", "{}"));
      g.SendToClient(r.client, g.Frame("Multi_mission.Get_room_info",
                                       RoomInfo(kOwnRoom, kOwn, Partner(kOwn, "令狐冲", 1))));
      // Only the room whose creation count equals fought gets a partner. fought 0 never matches,
      // since the count starts at 1. Partner and player are both ready, so that room fights.
      if (++*created != fought) return;
      g.SendToClient(r.client,
                     g.Frame("Multi_mission.Notify_join_partner", Partner(kRival, "岳不群", 1)));
    });

    RunMultiMission(a.s);

    EXPECT_EQ(a.Count("Multi_mission.Create_room"), c.rooms);
    EXPECT_EQ(a.Count("Multi_mission.Start_battle"), c.fought_room ? 1u : 0u);
    const std::vector<std::string> lines = a.Lines({"[多人关卡]"});
    // With a fight in room 5, rooms 1-4 and 6-10 are given up, 9 in all; without it, 5.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[多人关卡]成员不足，离开房间"),
              c.fought_room ? 9 : 5);
    EXPECT_EQ(lines.back(), "[多人关卡]多次创建无人加入，退出多人关卡");
    // No end is pushed here, so the window stays open.
    EXPECT_EQ(a.S().events.multi_mission.window, 0);
  }
}

TEST(RunMultiMission, RoomsThatNeverStartEndTheRunWhenTheWindowCloses) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Drops the 3600 s window Arm opened, so only the 15-minute one counts.
  a.windows.clear();
  a.OpenWindow(0, 11, 50, 15 * 60);  // until 12:05
  Play(a, Room(kRoomA));
  // A fourth join goes unanswered, which would end a run that outlived the window.
  auto joins = std::make_shared<int>(0);
  a.f.game.On("Multi_mission.Enter_room", [joins](FakeGameServer& g, const ReceivedRequest& r) {
    if (++*joins > 3) return;
    g.SendToClient(r.client, g.Frame("Multi_mission.Enter_room", "{'status':0}"));
    g.SendToClient(r.client, g.Frame("Multi_mission.Get_room_info",
                                     RoomInfo(kRoomA, kRival,
                                              Partner(kRival, "岳不群", 1) + "," +
                                                  Partner(kOwn, "令狐冲", 0))));
  });
  const int64_t before = a.Now();

  RunMultiMission(a.s);

  // Two joined rooms of 150 s each; the window closed during the second.
  EXPECT_GE(a.Now() - before, 300'000);
  EXPECT_LE(a.Now() - before, 310'000);
  // Two joined rooms fill the time left in the window.
  EXPECT_EQ(a.Count("Multi_mission.Enter_room"), 2u);
  EXPECT_EQ(a.Requests().back(), "Town.Enter");
  EXPECT_EQ(a.S().events.multi_mission.window, -1);
  // No fight happened, so no try was used.
  EXPECT_EQ(a.S().events.multi_mission.remain_times, 4);
}

// Each way of ending the session fires 3000 ms after the ready, while the joined room waits. The
// run must return within 10 s, without leaving the room, re-entering town or logging more.
TEST(RunMultiMission, ALostLinkOrANewLoginEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Room(kRoomA));
    a.f.game.On("Multi_mission.Enter_room", [](FakeGameServer& g, const ReceivedRequest& r) {
      g.SendToClient(r.client, g.Frame("Multi_mission.Enter_room", "{'status':0}"));
      g.SendToClient(r.client, g.Frame("Multi_mission.Get_room_info",
                                       RoomInfo(kRoomA, kRival,
                                                Partner(kRival, "岳不群", 1) + "," +
                                                    Partner(kOwn, "令狐冲", 0))));
    });
    // The run is handed its own copy of the session pointer, taken before the ending is scheduled.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    // While the joined room waits for its start.
    a.EndAfter("Multi_mission.Notify_ready", 3000, c.end);
    const int64_t before = a.Now();

    RunMultiMission(routine_session);

    EXPECT_LT(a.Now() - before, 10'000);
    EXPECT_EQ(a.Requests(),
              (std::vector<std::string>{"Multi_mission.Get_room_list", "Multi_mission.Enter_room",
                                        "Multi_mission.Notify_ready"}));
    EXPECT_EQ(a.Lines({"[多人关卡]"}), Opening({"[多人关卡]加入副本:古墓", "[多人关卡]加入成功"}));
  }
}

}  // namespace
}  // namespace events
