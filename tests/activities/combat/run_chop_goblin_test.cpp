/*
 * Tests RunChopGoblin on a StageFixture whose fake server answers the goblin panel and its
 * actions. Panel builds the Chop_goblin.Get_chop_goblin_info answer. Arm turns on the routine's
 * settings and tables with one award left, and Play installs the answers plus a fight that
 * Chop_goblin.Start_battle opens and that ends with a given status. The cases check the gates, the
 * award and choice logic the panel and settings drive, the friend invitation and its wait, an
 * invitation pushed during a lost fight, and a session lost mid-fight.
 */
#include "activities/combat/run_chop_goblin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/combat/stage_fixture.h"
#include "session/settings_access.h"

namespace combat {
namespace {

using testing::StageFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int64_t kGoblin = 301;       // purple-gold, the quest's kind 5
constexpr int64_t kPlainGoblin = 302;  // kind 6
constexpr int64_t kQuest = 41;         // asks for kind 5
// Two pids that agree as doubles.
constexpr int64_t kNearFriend = 9007199254740996;
// Both pids lie above 2^53 = 9007199254740992, where doubles step by 2, and ...997 rounds to
// ...996. A pid read through a double could therefore not tell them apart, so the invitation cases
// use this pair to show the pid is kept as a 64-bit integer.
constexpr int64_t kFriend = 9007199254740997;

// `state` 1 marks the goblin as already beaten, `award_num` is the number of awards left, and
// `surplus` is the seconds the panel counts down. The quest id is always kQuest.
std::string Panel(int64_t goblin, int state, int award_num, int quest_status = 0, int surplus = 0) {
  return "{'goblin_id1':" + std::to_string(goblin) + ",'goblin_state1':" + std::to_string(state) +
         ",'surplus_time':" + std::to_string(surplus) +
         ",'award_num':" + std::to_string(award_num) +
         ",'goblin_quest_status':" + std::to_string(quest_status) +
         ",'goblin_quest_id':" + std::to_string(kQuest) + "}";
}

void Arm(StageFixture& a) {
  a.SetFeature("斩妖", 30);
  a.Setting("自动斩妖", true);
  a.Setting("斩妖任务", true);
  a.Setting("斩妖紫金", true);
  // Invitations are off by default, so only the invitation cases wait for a friend.
  a.Setting("斩妖邀请好友", false);
  a.S().counters.chop_goblin_times = 1;
  // These rows agree with the constants' comments, 301 of kind 5 and 302 of kind 6, and quest 41
  // asks for kind 5. Only kGoblin therefore meets the quest.
  a.Table("ChopGoblinList", "{'301':[301,1,5],'302':[302,0,6]}");
  a.Table("ChopGoblinQuestList", "{'41':[41,0,5]}");
}

// The panel, its answers and a fight the server opens, ending with `status`.
void Play(StageFixture& a, const std::string& panel, int status = 1) {
  a.Answer("Chop_goblin.Get_chop_goblin_info", panel);
  // Every action except Ready_start_battle gets an answer here, and only the invitation test
  // installs its own reply for that one. The invite's answer carries status 0; the others are
  // empty objects.
  for (const char* action : {"Choice_goblin", "Goblin_quest_award", "Chop_goblin_award",
                             "Chop_goblin_invite", "Agree_invite", "Ready_start_battle"}) {
    if (std::string(action) != "Ready_start_battle") {
      a.Answer(std::string("Chop_goblin.") + action,
               std::string(action) == "Chop_goblin_invite" ? "{'status':0}" : "{}");
    }
  }
  // The fight opens only when the server replies to Chop_goblin.Start_battle with a
  // Battle.Start_battle frame. Battles then ends its rounds with `status`.
  a.f.game.Reply("Chop_goblin.Start_battle", "Battle.Start_battle", a.StartBattle());
  a.Battles(status);
}

std::vector<std::string> Fight() {
  return {"Chop_goblin.Start_battle", "Battle.Start_ready", "Battle.Next_round"};
}

TEST(RunChopGoblin, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(StageFixture&)> close;
  };
  // Arm and Play open every gate, then each case closes one. The check reads the server's raw
  // request keys rather than Requests().
  const Case cases[] = {
      {"loop off", [](StageFixture& a) { a.S().state = 2; }},
      {"locked", [](StageFixture& a) { a.SetFeature("斩妖", 51); }},
      {"a timed event due", [](StageFixture& a) { a.DueEvent(); }},
      {"setting off", [](StageFixture& a) { a.Setting("自动斩妖", false); }},
      {"no award left", [](StageFixture& a) { a.S().counters.chop_goblin_times = 0; }},
      {"counting down, goblin dealt with",
       [](StageFixture& a) {
         // A running countdown alone does not close the gate; it takes goblin_state 1 as well. In
         // the won-fight test a countdown of 50 with a fresh goblin still runs.
         a.S().timers.goblin_countdown = 100;
         a.S().run_state.goblin_state = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Panel(kGoblin, 0, 1));
    c.close(a);
    RunChopGoblin(a.s);
    EXPECT_TRUE(a.f.game.RequestKeys().empty()) << "not even the keep-alive";
  }
}

TEST(RunChopGoblin, AWonFightTakesTheAwardsAndClosesThePanelUnawaited) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // The player is set out of town, so the run must send Town.Enter before it reads the panel.
  a.S().run_state.in_town = 0;
  a.PlayTown();
  // Counting down, but the goblin is fresh.
  a.S().timers.goblin_countdown = 50;
  // Quest status 2 on the panel brings the quest award right after the choice. A surplus of 600
  // becomes the new countdown, replacing the 50 set above.
  Play(a, Panel(kGoblin, 0, 1, 2, 600));

  RunChopGoblin(a.s);

  std::vector<std::string> want = {"Town.Enter", "Chop_goblin.Get_chop_goblin_info",
                                   "Chop_goblin.Choice_goblin", "Chop_goblin.Goblin_quest_award"};
  for (const std::string& r : Fight()) want.push_back(r);
  // After the win the goblin is chosen again and its award taken. Close_panel is sent last and,
  // with no answer installed, is not waited for.
  want.insert(want.end(), {"Chop_goblin.Choice_goblin", "Chop_goblin.Chop_goblin_award",
                           "Chop_goblin.Close_panel"});
  EXPECT_EQ(a.Requests(), want);
  EXPECT_EQ(a.Values("Chop_goblin.Choice_goblin", "goblin_id"),
            (std::vector<int64_t>{kGoblin, kGoblin}));
  EXPECT_EQ(a.Values("Chop_goblin.Chop_goblin_award", "goblin_id"), std::vector<int64_t>{kGoblin});
  EXPECT_GT(a.S().timers.goblin_countdown, 590) << "the panel's, counted down since";
  EXPECT_EQ(a.S().responses.chop_goblin_id, kGoblin);
  EXPECT_EQ(a.Lines({"[斩妖]"}), std::vector<std::string>{"[斩妖]挑战"});
  EXPECT_EQ(a.S().battle.status, 1);
}

TEST(RunChopGoblin, ThePanelDecidesTheAwardsAndTheChoice) {
  struct Case {
    const char* name;
    int64_t goblin;
    int state;
    int award_num;
    bool quest;
    bool purple_gold;
    int fights;
    std::vector<std::string> after_choice;
  };
  const std::vector<std::string> fought = {"Chop_goblin.Start_battle"};
  // Award_num 0 stops after the choice with no fight, and state 1 only takes the award. With both
  // filter settings off any goblin is fought; the quest setting needs the quest's kind and the
  // purple-gold setting needs a purple-gold goblin. Every fight here is lost with status 2.
  const Case cases[] = {
      {"no award left on the panel", kGoblin, 0, 0, true, true, 0, {}},
      {"beaten: its award", kGoblin, 1, 1, true, true, 0, {"Chop_goblin.Chop_goblin_award"}},
      {"both settings off: any goblin", kPlainGoblin, 0, 1, false, false, 1, fought},
      {"quest only: the quest's goblin", kGoblin, 0, 1, true, false, 1, fought},
      {"quest only: another goblin", kPlainGoblin, 0, 1, true, false, 0, {}},
      {"purple-gold only: purple-gold", kGoblin, 0, 1, false, true, 1, fought},
      {"purple-gold only: a plain one", kPlainGoblin, 0, 1, false, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("斩妖任务", c.quest);
    a.Setting("斩妖紫金", c.purple_gold);
    Play(a, Panel(c.goblin, c.state, c.award_num), 2);
    RunChopGoblin(a.s);
    const std::vector<std::string> got = a.Requests();
    // Every case reads the panel, makes a choice and closes the panel, whether or not it fights.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], "Chop_goblin.Get_chop_goblin_info");
    EXPECT_EQ(got[1], "Chop_goblin.Choice_goblin");
    EXPECT_EQ(got.back(), "Chop_goblin.Close_panel");
    EXPECT_EQ(a.Count("Chop_goblin.Start_battle"), static_cast<size_t>(c.fights));
    if (!c.after_choice.empty()) {
      EXPECT_EQ(got[2], c.after_choice.front());
    }
    // A lost fight takes no award.
    EXPECT_EQ(a.Count("Chop_goblin.Chop_goblin_award"), c.state == 1 ? 1u : 0u);
    // These panels have quest status 0, so no quest award is ever claimed.
    EXPECT_EQ(a.Count("Chop_goblin.Goblin_quest_award"), 0u);
  }
}

TEST(RunChopGoblin, TheInvitationGoesToTheNamedOrFirstOnlineFriendOnly) {
  struct Case {
    const char* name;
    bool invite;
    int64_t key;
    std::string friends;
    std::vector<int64_t> invited;
    std::vector<std::string> lines;
  };
  const std::string both_online = "{'friends':[{'pid':" + std::to_string(kNearFriend) +
                                  ",'online':1},{'pid':" + std::to_string(kFriend) +
                                  ",'online':1}]}";
  // Key 0 invites the first online friend in list order, skipping the offline pid 5. A non-zero
  // key invites only that pid, and nobody if it is offline, in which case the goblin is fought
  // alone. A named key logs one extra line before the wait.
  const Case cases[] = {
      {"setting off", false, 0, both_online, {}, {"[斩妖]挑战"}},
      {"key 0: the first online friend",
       true,
       0,
       "{'friends':[{'pid':5,'online':0},{'pid':" + std::to_string(kNearFriend) +
           ",'online':1},{'pid':" + std::to_string(kFriend) + ",'online':1}]}",
       {kNearFriend},
       {"[斩妖]等待邀请接受", "[斩妖]梁山伯同意邀请斩妖", "[斩妖]挑战"}},
      {"a pid above 2^53 taken whole",
       true,
       kFriend,
       both_online,
       {kFriend},
       {"[斩妖]邀请:", "[斩妖]等待邀请接受", "[斩妖]梁山伯同意邀请斩妖", "[斩妖]挑战"}},
      {"the named friend offline: nobody",
       true,
       kFriend,
       "{'friends':[{'pid':" + std::to_string(kNearFriend) +
           ",'online':1},{'pid':" + std::to_string(kFriend) + ",'online':0}]}",
       {},
       {"[斩妖]挑战"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("斩妖邀请好友", c.invite);
    // The key is stored as a 64-bit setting, so kFriend stays whole, unlike kNearFriend, which a
    // double would give in its place.
    session::SetSettingInt64(a.S().settings, "斩妖好友ID", c.key);
    Play(a, Panel(kGoblin, 0, 1));
    a.Answer("Friend.Get_friend_online_list", c.friends);
    // The acceptance arrives 3000 ms after the invite and ends the wait. When no invite is sent,
    // this handler never fires.
    a.f.game.On("Chop_goblin.Chop_goblin_invite", [](FakeGameServer& g, const ReceivedRequest&) {
      g.SendLater(3000, g.Frame("Chop_goblin.Notify_agree_invite",
                                "{'pid':" + std::to_string(kFriend) + ",'nick':'梁山伯'}"));
    });
    const int64_t before = a.Now();
    RunChopGoblin(a.s);
    EXPECT_EQ(a.Values("Chop_goblin.Chop_goblin_invite", "pid"), c.invited);
    EXPECT_EQ(a.Count("Friend.Get_friend_online_list"), c.invite ? 1u : 0u);
    EXPECT_EQ(a.Lines({"[斩妖]"}), c.lines);
    EXPECT_EQ(a.Count("Chop_goblin.Start_battle"), 1u) << "fought with or without a friend";
    EXPECT_LT(a.Now() - before, 25'000) << "the acceptance ends the wait";
  }
}

TEST(RunChopGoblin, AFriendWhoDoesNotAcceptIsAwaitedThirtySeconds) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("斩妖邀请好友", true);
  Play(a, Panel(kGoblin, 0, 1));
  a.Answer("Friend.Get_friend_online_list",
           "{'friends':[{'pid':" + std::to_string(kFriend) + ",'online':1}]}");
  int64_t waited_from = 0;
  int64_t started_at = 0;
  // The handlers note the fake clock at the invite and at the battle start. With nobody accepting,
  // the gap must be the full 30-second wait, up to 2 seconds more.
  a.f.game.On("Chop_goblin.Chop_goblin_invite",
              [&](FakeGameServer&, const ReceivedRequest&) { waited_from = a.Now(); });
  a.f.game.On("Chop_goblin.Start_battle",
              [&](FakeGameServer&, const ReceivedRequest&) { started_at = a.Now(); });
  RunChopGoblin(a.s);
  EXPECT_GE(started_at - waited_from, 30'000);
  EXPECT_LT(started_at - waited_from, 32'000);
}

TEST(RunChopGoblin, AnInvitationDuringTheLostFightIsFoughtAfterItWithoutThisGoblinsAward) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("斩妖接受邀请", true);
  // `panels` counts the reads. The first shows kGoblin fresh with one award; the second, read for
  // the invitation, shows kPlainGoblin already beaten.
  int panels = 0;
  a.f.game.On(
      "Chop_goblin.Get_chop_goblin_info", [&panels](FakeGameServer& g, const ReceivedRequest& r) {
        // The invitation's panel shows the friend's goblin, already won.
        ++panels;
        g.SendToClient(r.client,
                       g.Frame("Chop_goblin.Get_chop_goblin_info",
                               panels == 1 ? Panel(kGoblin, 0, 1) : Panel(kPlainGoblin, 1, 1)));
      });
  for (const char* action : {"Choice_goblin", "Chop_goblin_award", "Agree_invite"}) {
    a.Answer(std::string("Chop_goblin.") + action, "{}");
  }
  // Both the own fight and the invitation's open through a Battle.Start_battle reply, one to
  // Chop_goblin.Start_battle and one to Ready_start_battle.
  a.f.game.Reply("Chop_goblin.Start_battle", "Battle.Start_battle", a.StartBattle());
  a.f.game.Reply("Chop_goblin.Ready_start_battle", "Battle.Start_battle", a.StartBattle());
  // Battles(2) ends the rounds lost. The extra handler only pushes the invitation during the first
  // round.
  a.Battles(2);
  int rounds = 0;
  a.f.game.On("Battle.Next_round", [&rounds](FakeGameServer& g, const ReceivedRequest&) {
    if (++rounds == 1) {
      g.Push("Chop_goblin.Notify_invite",
             "{'pid':" + std::to_string(kFriend) + ",'nick':'祝英台','goblin_id':301}");
    }
  });

  RunChopGoblin(a.s);

  // After the lost fight the panel is read again, then the invitation is agreed, its battle
  // readied and fought, and the panel closed. No award is taken, though the second panel shows a
  // beaten goblin with one left.
  std::vector<std::string> want = {"Chop_goblin.Get_chop_goblin_info", "Chop_goblin.Choice_goblin"};
  for (const std::string& r : Fight()) want.push_back(r);
  want.insert(want.end(), {"Chop_goblin.Get_chop_goblin_info", "Chop_goblin.Choice_goblin",
                           "Chop_goblin.Agree_invite", "Chop_goblin.Ready_start_battle",
                           "Battle.Start_ready", "Battle.Next_round", "Chop_goblin.Close_panel"});
  EXPECT_EQ(a.Requests(), want);
  EXPECT_EQ(a.Count("Chop_goblin.Chop_goblin_award"), 0u);
  // The agreement names the inviter by its full 64-bit pid.
  EXPECT_EQ(a.Values("Chop_goblin.Agree_invite", "invite_pid"), std::vector<int64_t>{kFriend});
  EXPECT_EQ(a.Lines({"[斩妖]"}), (std::vector<std::string>{"[斩妖]挑战", "[斩妖]祝英台邀请斩妖"}));
}

TEST(RunChopGoblin, ALostLinkOrANewLoginDuringTheFightEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Panel(kGoblin, 0, 1));
    // LoseSessionAt ends the session when Battle.Start_ready arrives, in each way SessionEndings
    // lists. `lost` holds the point that ExpectNothingAfter checks against.
    const auto lost = testing::LoseSessionAt(a, "Battle.Start_ready", c);
    const int64_t before = a.Now();
    // The pass hands the routines the program's holder, which the new login refills.
    RunChopGoblin(app::Program().session);
    // The run must stop at once: no panel close, no award, only the first log line, and all within
    // 20 s of the fake clock.
    EXPECT_EQ(a.Count("Chop_goblin.Close_panel"), 0u);
    EXPECT_EQ(a.Count("Chop_goblin.Chop_goblin_award"), 0u);
    EXPECT_EQ(a.Lines({"[斩妖]"}), std::vector<std::string>{"[斩妖]挑战"});
    EXPECT_LT(a.Now() - before, 20'000);
    testing::ExpectNothingAfter(a, *lost);
  }
}

}  // namespace
}  // namespace combat
