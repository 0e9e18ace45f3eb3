/*
 * Drives RunSideQuests, which walks the held side quests, against a fake game server. Each test
 * sets the quest table with Quests, the server's held list with Held (id, progress value, and 2
 * for finished or 1 for still to work), and scripted answers. It then runs the routine once and
 * checks the requests, log lines, held ids and side_quests_done. The walk goes from the list's
 * last entry to its first, hands in finished quests and sweeps missions. A normal walk ends by
 * asking for the list afresh; a quest that cannot run its mission, a user stop or a lost session
 * can cut it short.
 */
#include "activities/combat/run_side_quests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/combat/side_quest_fixture.h"
#include "platform/clock.h"

namespace combat {
namespace {

using testing::SideQuest;
using testing::SideQuestFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Quest rows shared by several tests. Kind 1 is handed in at an NPC (2001 in town 8). Kinds 2 and
// 3 sweep mission 102 for role 801 or item 9001 up to their target. Kind 6 hands in an item
// strengthened to target 5, and kind 5 has no hand-in at all.
const std::vector<SideQuest> kQuests = {
    {.id = 2001, .town = 8, .name = "送信", .kind = 1},
    {.id = 2008, .name = "问路", .kind = 1},
    {.id = 2009, .name = "探亲", .kind = 1},
    {.id = 2002, .name = "剿灭山贼", .kind = 2, .mission = 102, .role = 801, .target = 12},
    {.id = 2003, .name = "收集草药", .kind = 3, .mission = 102, .item = 9001, .target = 10},
    {.id = 2005, .name = "强化护甲", .kind = 6, .item_type = 2, .target = 5},
    {.id = 2007, .name = "修炼", .kind = 5},
};

// Hand-ins answered for the ids given only.
void AnswerHandIns(SideQuestFixture& a, std::vector<int64_t> ids) {
  // Only the listed ids get a reply. The others are left unanswered, and the walk must go on
  // without waiting for them.
  a.f.game.On("Side_quest.Receive_award", [ids](FakeGameServer& g, const ReceivedRequest& r) {
    const int64_t id = protocol::JsonMemberInt64(r.fields, "side_quest_id");
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
      g.SendToClient(r.client, g.Frame("Side_quest.Receive_award", "{}"));
    }
  });
}

TEST(RunSideQuests, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SideQuestFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](SideQuestFixture& a) { a.S().state = 2; }},
      {"setting off", [](SideQuestFixture& a) { a.Setting("自动支线任务", false); }},
      {"a timed event due", [](SideQuestFixture& a) { a.DueEvent(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    a.Quests(kQuests);
    a.Held({{2001, 0, 2}});
    c.close(a);
    RunSideQuests(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// Held quests 2001, 2008 and 2009 are all finished, but only 2008's hand-in is answered. Award
// requests still go out for all three in reverse order, and each logs its completion line. Only
// the answered quest leaves the held list.
TEST(RunSideQuests, TheListIsWalkedFromItsLastEntryAndAnsweredHandInsLeaveIt) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  a.Quests(kQuests);
  a.Held({{2001, 0, 2}, {2008, 0, 2}, {2009, 0, 2}});
  AnswerHandIns(a, {2008});

  RunSideQuests(a.s);

  EXPECT_EQ(a.Values("Side_quest.Receive_award", "side_quest_id"),
            (std::vector<int64_t>{2009, 2008, 2001}));
  // 送信 is handed in in its own town.
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), std::vector<int64_t>{8});
  EXPECT_EQ(a.Requests().back(), "Side_quest.Get_no_award_side_quest_list");
  // The final list goes unanswered: the walk's removal shows.
  EXPECT_EQ(a.HeldIds(), (std::vector<int64_t>{2001, 2009}));
  EXPECT_EQ(a.Lines({"[支线任务]"}),
            (std::vector<std::string>{"[支线任务]完成任务：探亲", "[支线任务]完成任务：问路",
                                      "[支线任务]完成任务：送信"}));
  // A walk over a non-empty list leaves the flag at 0, while an empty list leaves it at 1.
  EXPECT_EQ(a.S().run_state.side_quests_done, 0);
}

// A second Receive_award handler pushes a new list while 2009 is handed in: a new order, with 2010
// added. The first handler still answers 2008. The hand-ins follow the list taken at the start,
// and the answered 2008 is removed from the pushed list by its id, leaving 2010, 2001 and 2009.
TEST(RunSideQuests, AListReplacedMidWalkLosesTheHandedInQuestByItsId) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  a.Quests(kQuests);
  a.Held({{2001, 0, 2}, {2008, 0, 2}, {2009, 0, 2}});
  AnswerHandIns(a, {2008});
  // During the first hand-in a fresh list arrives, in another order and one longer.
  a.f.game.On("Side_quest.Receive_award", [](FakeGameServer& g, const ReceivedRequest& r) {
    // Only the first hand-in, 2009, triggers the push, so the new list arrives exactly once.
    if (protocol::JsonMemberInt(r.fields, "side_quest_id") != 2009) return;
    g.Push("Side_quest.Get_no_award_side_quest_list",
           SideQuestFixture::ListText({{2008, 0, 2}, {2010, 0, 1}, {2001, 0, 2}, {2009, 0, 2}}));
  });

  RunSideQuests(a.s);

  // The walk keeps to the list it took.
  EXPECT_EQ(a.Values("Side_quest.Receive_award", "side_quest_id"),
            (std::vector<int64_t>{2009, 2008, 2001}));
  EXPECT_EQ(a.HeldIds(), (std::vector<int64_t>{2010, 2001, 2009}));
}

// With nothing held, flag 0 first fetches the awarded list (answered empty) to take new quests,
// while flag 1 skips that fetch. Both runs end by asking for the list again and set the flag to 1,
// so a repeated run on an empty list skips the intake.
TEST(RunSideQuests, AnEmptyListTakesNewQuestsOnlyWhileTheIntakeFlagIsClear) {
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    a.Quests({});
    a.Held({});
    a.S().run_state.side_quests_done = flag;
    a.Answer("Side_quest.Get_all_awarded_side_quest_list", "{'side_quests':[]}");
    RunSideQuests(a.s);
    std::vector<std::string> want = {"Side_quest.Get_no_award_side_quest_list"};
    if (flag == 0) want.insert(want.begin(), "Side_quest.Get_all_awarded_side_quest_list");
    EXPECT_EQ(a.Requests(), want);
    EXPECT_EQ(a.S().run_state.side_quests_done, 1);
  }
}

// Rounds are the remaining target over the count per run, rounded up: 12 - 3 = 9 at 2 a run gives
// 5. The cases fit five stamina a round from physical plus extra: 15 + 5 = 20 caps at 4, 4 caps at
// 0, 40 at 8. At most 6 rounds are sent, as with 40 / 2 = 20. A role missing from the table still
// counts 2 a run. The item quest subtracts the 3 held: 10 - 3 = 7 at 4 a run gives 2.
TEST(RunSideQuests, MissionRunsAreTheRemainderOverThePerRunCountCappedByStaminaAndSix) {
  struct Case {
    const char* name;
    int kind;
    int role;
    int target;
    int value;
    int32_t physical;
    int32_t extra;
    std::vector<session::ItemEntry> bag;
    std::vector<int64_t> rounds;
  };
  const Case cases[] = {
      {"target 12, value 3, 2 a run", 2, 801, 12, 3, 40, 0, {}, {5}},
      {"stamina 15 + 5: cap 4", 2, 801, 12, 3, 15, 5, {}, {4}},
      {"stamina 4: cap 0", 2, 801, 12, 3, 4, 0, {}, {}},
      {"more than 6", 2, 801, 40, 0, 100, 0, {}, {6}},
      {"no such enemy, target 12: 2 a run", 2, 899, 12, 3, 40, 0, {}, {5}},
      {"no such enemy, target 5: skipped", 2, 899, 5, 0, 40, 0, {}, {}},
      {"an item not dropped: 4 a run, 3 held", 3, 0, 10, 0, 40, 0, {{9001, 6, 3, 0, 0}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    a.Quests({{.id = 2002,
               .name = "剿灭山贼",
               .kind = c.kind,
               .mission = 102,
               .role = c.role,
               .item = 9001,
               .target = c.target}});
    a.Table("MissionEnemyList", "{'701':[701,1002,0,0,801],'702':[702,1001,0,0,801]}");
    a.Held({{2002, c.value, 1}});
    a.S().items = c.bag;
    a.S().player.physical = c.physical;
    a.S().player.extra_physical = c.extra;
    a.PlayMissions();
    // The sweep ends soon after it starts.
    a.f.game.On("Raid.Start", [](FakeGameServer& g, const ReceivedRequest&) {
      g.SendLater(1500, g.Frame("Notify.Raid_get_awards",
                                "{'mission_id':102,'awards':[],'bag_is_full':0,'is_end':1,"
                                "'next_trigger':0}"));
    });
    RunSideQuests(a.s);
    EXPECT_EQ(a.Values("Raid.Start", "round"), c.rounds);
    // The run line is logged only when a sweep actually started.
    EXPECT_EQ(a.Lines({"[支线任务]"}),
              c.rounds.empty() ? std::vector<std::string>{}
                               : std::vector<std::string>{"[支线任务]执行任务：剿灭山贼"});
    EXPECT_EQ(a.Requests().back(), "Side_quest.Get_no_award_side_quest_list");
  }
}

// Held 2001 (finished) and 2002 (a mission quest) are walked from the end, so 2002 comes first. If
// its mission cannot run (mission 0, a sweep still counting down, or a recorded defeat at fight
// power 100), the routine stops before 2001's hand-in and before the closing list.
TEST(RunSideQuests, AQuestThatCannotRunItsMissionEndsTheRoutineAtOnce) {
  struct Case {
    const char* name;
    int mission;
    std::function<void(SideQuestFixture&)> set;
  };
  const Case cases[] = {
      {"no mission", 0, [](SideQuestFixture&) {}},
      {"a sweep running", 102, [](SideQuestFixture& a) { a.S().timers.sweep_countdown = 30; }},
      {"the mission blocked", 102,
       [](SideQuestFixture& a) {
         a.S().player.fight_power = 100;
         a.S().defeats = {{1, 701, 100, 102}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    a.Quests({{.id = 2002,
               .name = "剿灭山贼",
               .kind = 2,
               .mission = c.mission,
               .role = 801,
               .target = 12},
              {.id = 2001, .town = 8, .name = "送信", .kind = 1}});
    a.Held({{2001, 0, 2}, {2002, 0, 1}});
    // Set to 1 in advance, so the unchanged flag shows that the early end touched nothing.
    a.S().run_state.side_quests_done = 1;
    c.set(a);
    RunSideQuests(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_EQ(a.S().run_state.side_quests_done, 1);
  }
}

// Checks the items each kind sends, as pairs of a bag entry's second field and a count. The NPC
// quest sends one request with no items. The item quest sends its 9001 entry with the target 10
// out of the 12 held. The strengthening quest sends the 9200 entry whose fourth field reaches 5,
// with count 1. An ability quest and an id missing from the table send nothing and stay held.
TEST(RunSideQuests, FinishedQuestsAreHandedInByTheirKind) {
  struct Case {
    const char* name;
    int id;
    std::vector<std::vector<std::pair<int64_t, int64_t>>> items;
    std::vector<int64_t> held_after;
  };
  const Case cases[] = {
      {"an NPC quest: no items", 2001, {{}}, {}},
      {"an item quest: its stacks", 2003, {{{6, 10}}}, {}},
      // A finished strengthening quest goes in with the number 1.
      {"a strengthened item: num 1", 2005, {{{31, 1}}}, {}},
      {"an ability quest: nothing", 2007, {}, {2007}},
      {"a quest without a row: skipped", 2999, {}, {2999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    a.Quests(kQuests);
    a.Held({{c.id, 0, 2}});
    a.S().items = {{9001, 6, 12, 0, 0}, {9200, 30, 1, 4, 0}, {9200, 31, 1, 5, 0}};
    a.PlayTown();
    a.Answer("Side_quest.Receive_award", "{}");
    RunSideQuests(a.s);
    EXPECT_EQ(a.ItemsSent("Side_quest.Receive_award"), c.items);
    EXPECT_EQ(a.HeldIds(), c.held_after);
  }
}

// Kind 8 starts by asking for the challenge sets of its challenge mission.
TEST(RunSideQuests, AChallengeQuestFightsItsChallengeMission) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  a.Quests({{.id = 2011, .name = "挑战青龙寨", .kind = 8, .challenge = 101}});
  a.Held({{2011, 0, 1}});
  RunSideQuests(a.s);
  // The sets go unanswered: no fight, and the walk goes on to its end.
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Challenge.Get_set_infos",
                                                    "Side_quest.Get_no_award_side_quest_list"}));
}

TEST(RunSideQuests, TheUsersStopDuringAMissionSweepEndsTheWalkBeforeTheNextQuest) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  a.Quests({{.id = 2002, .name = "剿灭山贼", .kind = 2, .mission = 102, .role = 801, .target = 12},
            {.id = 2010, .name = "悬赏恶霸", .kind = 7, .reward = 301}});
  // Walked from the last entry: the sweep first, then the bounty.
  a.Held({{2010, 0, 1}, {2002, 3, 1}});
  a.PlayMissions();
  a.Answer("Side_quest.Get_no_award_side_quest_list",
           SideQuestFixture::ListText({{2010, 0, 1}, {2002, 3, 1}}));
  a.Answer("Reward.Get_all_reward_list",
           "{'award_num':1,'daily_reward':[{'reward_id':301,'reward_level':5}],"
           "'limit_time_reward':[],'surplus_time':0}");
  // State 2 is the same "loop off" that the gate tests use, here arriving 10,000 into the run,
  // during the sweep. The bounty quest 2010 is then skipped with no reward list or battle, the
  // walk still closes with its list request, and the run ends within 12,000.
  platform::ProgramTimer stop(a.f.clock, [&a] { a.S().state = 2; });
  stop.Start(10'000);
  const int64_t before = a.Now();

  RunSideQuests(a.s);
  stop.Stop();

  EXPECT_LT(a.Now() - before, 12'000);
  EXPECT_EQ(a.Count("Raid.Start"), 1u);
  EXPECT_EQ(a.Count("Reward.Get_all_reward_list"), 0u);
  EXPECT_EQ(a.Count("Battle.Start_battle"), 0u);
  EXPECT_EQ(a.Lines({"[支线任务]"}), std::vector<std::string>{"[支线任务]执行任务：剿灭山贼"});
  // The walk's own end: the list asked for afresh.
  EXPECT_EQ(a.Requests().back(), "Side_quest.Get_no_award_side_quest_list");
}

// Each session ending fires inside the first hand-in's handler. The routine sends nothing after
// that, not even the closing list.
TEST(RunSideQuests, ALinkClosedOrANewLoginMidWalkEndsItQuietly) {
  for (const auto& ending : activities::testing::SessionEndings()) {
    SCOPED_TRACE(ending.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    a.Quests(kQuests);
    a.Held({{2001, 0, 2}, {2008, 0, 2}, {2009, 0, 2}});
    a.f.game.On("Side_quest.Receive_award",
                [&a, &ending](FakeGameServer&, const ReceivedRequest&) { ending.end(a); });
    RunSideQuests(a.s);
    EXPECT_EQ(a.Requests(), std::vector<std::string>{"Side_quest.Receive_award"});
  }
}

}  // namespace
}  // namespace combat
