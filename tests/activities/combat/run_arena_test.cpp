/*
 * Tests RunArena against a fake game server, each case on a fresh CombatFixture, reading back the
 * requests the client sent, its log lines and the session state. Arena builds the Arena.Enter
 * answer from a list of ranks. Arm installs that answer, a challenge handler that can reply with
 * any status or stay silent, and, unless told otherwise, scripted rounds for the battle the server
 * opens on its own. The cases cover the gates that keep the run silent, the choice of opponent,
 * the server's refusals, a goblin invitation pushed during the fight, and a link closed mid-run.
 */
#include "activities/combat/run_arena.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activities/combat/combat_fixture.h"
#include "activities/combat/goblin_invitation.h"

namespace combat {
namespace {

using testing::CombatFixture;
using testing::kOwnId;
using testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Only ranks with a name here can be listed in Arena, because kNames.at throws for any other. That
// is why no case lists rank 5 as an opponent.
const std::map<int, std::string> kNames = {
    {1, "东方不败"}, {2, "任我行"}, {3, "风清扬"}, {4, "岳不群"}, {6, "林平之"}};

// Each listed rank n becomes an entry with player id kRivalId + 2n and level 36 + n, so rank 4
// shows as level 40 in the challenge log line. `own` is the player's own rank and `times` the
// challenges left.
std::string Arena(int own, const std::vector<int>& nums, int times = 5) {
  std::string ranks;
  for (int n : nums) {
    ranks += std::string(ranks.empty() ? "" : ",") + "{'num':" + std::to_string(n) +
             ",'player_id':" + std::to_string(kRivalId + 2 * n) + ",'nickname':'" + kNames.at(n) +
             "','role_id':1,'level':" + std::to_string(36 + n) + "}";
  }
  return "{'times':" + std::to_string(times) + ",'num':" + std::to_string(own) +
         ",'cd_time':0,'ranks':[" + ranks + "]}";
}

// The arena open with five challenges; the server answers a challenge with `status`
// (-1: not at all) and, on success, opens the battle itself, whose rounds end with
// `outcome` (0: the test plays them).
void Arm(CombatFixture& a, const std::string& arena, int status = 0, int outcome = 1) {
  a.SetFeature("比武场", 30);
  a.Setting("自动比武场", true);
  a.S().counters.arena_times = 5;
  a.S().player.fight_power = 5000;
  a.PlayTown();
  a.Answer("Arena.Enter", arena);
  const std::string start = a.StartBattle();
  // The challenge is answered with `status`. Only for 0 does the handler push the battle's start
  // 600 ms later, standing in for the server opening the fight itself. With -1 nothing is sent, so
  // the client never gets a status.
  a.f.game.On("Arena.Start_arena_battle",
              [status, start](FakeGameServer& g, const ReceivedRequest& r) {
                if (status < 0) return;
                g.SendToClient(r.client, g.Frame("Arena.Start_arena_battle",
                                                 "{'status':" + std::to_string(status) + "}"));
                if (status == 0) g.SendLater(600, g.Frame("Battle.Start_battle", start));
              });
  // With outcome 0 no round reply is installed, leaving Battle.Next_round to a handler the test
  // adds, such as the one InviteDuringFirstFight installs.
  if (outcome == 0) return;
  a.f.game.Reply("Battle.Next_round", "Battle.Next_round",
                 testing_support::Round(outcome, 2, 1, kOwnId, kRivalId));
}

TEST(RunArena, EachClosedGateSendsNothingNotEvenTheTownLeave) {
  // Arm opens every gate, then each case closes one. An empty request list, not even Town.Leave,
  // shows that gate alone stops the run.
  const std::pair<const char*, std::function<void(CombatFixture&)>> cases[] = {
      {"locked", [](CombatFixture& a) { a.SetFeature("比武场", 51); }},
      {"loop off", [](CombatFixture& a) { a.S().state = 2; }},
      {"a timed event due",
       [](CombatFixture& a) {
         // A guild membership together with this other routine's setting makes a timed event due,
         // and the arena run yields to it.
         a.S().group.group_id = 3;
         a.Setting("自动帮派学院", true);
       }},
      {"setting off", [](CombatFixture& a) { a.Setting("自动比武场", false); }},
      {"no challenges left", [](CombatFixture& a) { a.S().counters.arena_times = 0; }},
      {"cooling down", [](CombatFixture& a) { a.S().timers.arena_countdown = 1; }},
  };
  for (const auto& [name, close] : cases) {
    SCOPED_TRACE(name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, Arena(5, {1, 2, 3, 4, 6}));
    close(a);
    RunArena(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[比武场]"}).empty());
  }
}

TEST(RunArena, TheRankJustAboveIsChallengedInTheBattleTheServerOpens) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, Arena(5, {1, 2, 3, 4, 6}));
  RunArena(a.s);
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Town.Leave", "Arena.Enter", "Arena.Start_arena_battle",
                                      "Battle.Next_round", "Arena.Enter", "Town.Enter"}));
  // With own rank 5 and ranks 1, 2, 3, 4 and 6 listed, the challenge goes to num 4, the rank just
  // above.
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Arena.Start_arena_battle"), "num"), 4);
  EXPECT_EQ(a.Lines({"[比武场]"}), std::vector<std::string>{"[比武场]挑战：岳不群 Lv.40"});
  const std::vector<std::string> battle = a.Lines({"[战斗]"});
  // The battle comes from the server's push after the challenge, and its start is logged only
  // once.
  EXPECT_EQ(std::count(battle.begin(), battle.end(), "[战斗]开始"), 1);
  EXPECT_EQ(a.S().defeats.size(), 1u);
  EXPECT_EQ(a.S().battle.status, 1);
  EXPECT_EQ(a.S().run_state.in_town, 1);
}

TEST(RunArena, TheChoiceOfTheOpponent) {
  struct Case {
    const char* name;
    int own;
    std::vector<int> listed;
    std::vector<int> blocked;
    int challenged;  // 0: none
  };
  // At own rank 1 the first other rank in list order is taken. When every better rank is blocked,
  // a second walk takes the rank just above anyway. Own rank 0, or no better rank listed, means no
  // challenge.
  const Case cases[] = {
      {"own rank 1: the first other listed", 1, {1, 3, 2}, {}, 3},
      {"own rank 1, the first other blocked", 1, {1, 3, 2}, {3}, 2},
      {"own rank 5", 5, {1, 2, 3, 4, 6}, {}, 4},
      {"own rank 5, rank 4 blocked", 5, {1, 2, 3, 4, 6}, {4}, 3},
      {"every better rank blocked: a second walk", 5, {1, 2, 3, 4, 6}, {1, 2, 3, 4}, 4},
      {"own rank 0", 0, {1, 2, 3}, {}, 0},
      {"none better", 3, {4, 6}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, Arena(c.own, c.listed));
    // These entries have the shape of the record a lost fight leaves (see the invitation test) at
    // Arm's fight power of 5000, and they make the run pass over that rank.
    for (int rank : c.blocked) a.S().defeats.push_back({-11, -1, 5000, rank});
    RunArena(a.s);
    // With no opponent the run still leaves town, reads the arena and returns, without a log line.
    if (c.challenged == 0) {
      EXPECT_EQ(a.Requests(),
                (std::vector<std::string>{"Town.Leave", "Arena.Enter", "Town.Enter"}));
      EXPECT_TRUE(a.Lines({"[比武场]"}).empty());
      continue;
    }
    EXPECT_EQ(a.Values("Arena.Start_arena_battle", "num"), std::vector<int64_t>{c.challenged});
    EXPECT_EQ(a.S().defeats.size(), 1 + c.blocked.size());
  }
}

TEST(RunArena, TheRefusalsAreLoggedAndTheArenaReadAgain) {
  struct Case {
    const char* name;
    int status;
    std::vector<std::string> lines;
    bool enter_again;
  };
  // Statuses 1 to 3 each log their line and make the run read the arena again. Any other status,
  // or no answer at all, adds no line and goes straight back to town.
  const Case cases[] = {
      {"rank changed", 1, {"[比武场]排名已变更,稍后重试"}, true},
      {"cooling down", 2, {"[比武场]挑战失败,时间冷却中"}, true},
      {"awards being sent", 3, {"[比武场]正在发放奖励,稍后重试"}, true},
      {"another status", 9, {}, false},
      {"no answer: no status", -1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, Arena(5, {1, 2, 3, 4, 6}), c.status);
    RunArena(a.s);
    std::vector<std::string> want = {"Town.Leave", "Arena.Enter", "Arena.Start_arena_battle"};
    if (c.enter_again) want.push_back("Arena.Enter");
    want.push_back("Town.Enter");
    EXPECT_EQ(a.Requests(), want);
    std::vector<std::string> lines = {"[比武场]挑战：岳不群 Lv.40"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(a.Lines({"[比武场]"}), lines);
    EXPECT_EQ(a.S().defeats.size(), 1u);
  }
}

// The invitation's battle, fought after the arena's, must not stand in for it.
TEST(RunArena, AGoblinInvitationDuringALostFightIsFoughtAfterItAndTheDefeatStillCounts) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  // Outcome 0 leaves the rounds to InviteDuringFirstFight. It pushes the invitation in round 1,
  // loses the arena fight in round 2 with status 2, and wins the invitation's battle in round 3.
  Arm(a, Arena(5, {1, 2, 3, 4, 6}), 0, 0);
  // The arena's fight lost, the invitation's won.
  const auto rounds = testing::InviteDuringFirstFight(a, 2, 1);

  RunArena(a.s);

  // Three rounds means two for the arena's fight and one for the invitation's, so neither fight
  // was skipped.
  EXPECT_EQ(*rounds, 3);
  EXPECT_EQ(a.Count("Chop_goblin.Agree_invite"), 1u);
  ASSERT_EQ(a.S().defeats.size(), 2u);
  // The record added for the loss names rank 4 at Arm's fight power of 5000, even though the
  // battle fought after it was won.
  EXPECT_EQ(a.S().defeats.back(), (session::DefeatRecord{-11, -1, 5000, 4}));
  EXPECT_EQ(a.Lines({"[战斗]加入"}),
            std::vector<std::string>{"[战斗]加入战败记录，等战力提升5%后再战"});
  EXPECT_EQ(a.Lines({"[斩妖]"}), std::vector<std::string>{"[斩妖]任盈盈邀请斩妖"});
  EXPECT_EQ(a.Requests().back(), "Town.Enter");
}

TEST(RunArena, ALinkClosedMidRunEndsItQuietly) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, Arena(5, {1, 2, 3, 4, 6}));
  // Closing every client on the challenge leaves the run with neither an answer nor a battle.
  a.f.game.On("Arena.Start_arena_battle",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  const int64_t before = a.Now();
  RunArena(a.s);
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Town.Leave", "Arena.Enter", "Arena.Start_arena_battle"}));
  EXPECT_EQ(a.Lines({"[比武场]"}), std::vector<std::string>{"[比武场]挑战：岳不群 Lv.40"});
  // The run must notice the closed link and return within 5000 ms of the fake clock.
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace combat
