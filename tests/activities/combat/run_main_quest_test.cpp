#include "activities/combat/run_main_quest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/combat/quest_fixture.h"

namespace combat {
namespace {

using testing::QuestFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A QuestList row: name, kind, level needed, town, NPC, mission.
std::string QuestRow(const std::string& name, int kind, int level, int town, int npc, int mission) {
  return session::Row(9, {{1, "'" + name + "'"},
                          {2, std::to_string(kind)},
                          {5, std::to_string(level)},
                          {6, std::to_string(town)},
                          {7, std::to_string(npc)},
                          {8, std::to_string(mission)}});
}

std::string Change(int quest, int state) {
  return "{'quest_id':" + std::to_string(quest) + ",'state':" + std::to_string(state) + "}";
}

// Quests: 1001 reported in 扬州, 1002 at an NPC of 扬州, 1003 by mission 102, 1004 of a
// kind not worked, 1005 for level 61, 1006 by mission 103 (beyond the opened key), 1007
// reported in 洛阳 where the character stands.
void Arm(QuestFixture& a, int quest, int state) {
  a.Setting("自动主线任务", true);
  a.Table("QuestList", "{'1001':" + QuestRow("初入江湖", 1, 10, 8, 0, 0) +
                           ",'1002':" + QuestRow("拜见师父", 2, 10, 0, 3001, 0) +
                           ",'1003':" + QuestRow("地宫探险", 3, 10, 0, 0, 102) +
                           ",'1004':" + QuestRow("奇遇", 11, 10, 0, 0, 102) +
                           ",'1005':" + QuestRow("高手之路", 1, 61, 8, 0, 0) +
                           ",'1006':" + QuestRow("码头风云", 4, 10, 0, 0, 103) +
                           ",'1007':" + QuestRow("洛阳寻人", 1, 60, 7, 0, 0) + "}");
  a.Table("TownNPCList", "{'3001':[3001,8,'师父']}");
  a.S().player.quest_id = quest;
  a.S().player.quest_state = state;
  a.PlayMissions();
}

// Each Quest.Update_quest answered with the next quest change; after the last one none.
void PlayUpdates(QuestFixture& a, std::vector<std::string> changes) {
  auto next = std::make_shared<size_t>(0);
  a.f.game.On("Quest.Update_quest", [next, changes](FakeGameServer& g, const ReceivedRequest&) {
    if (*next < changes.size()) g.Push("Notify.Quest_change", changes[(*next)++]);
  });
}

TEST(RunMainQuest, EachStateAndKindHasItsStep) {
  struct Case {
    const char* name;
    int quest;
    int state;
    std::function<void(QuestFixture&)> set;
    std::vector<std::string> requests;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> mission = {"Town.Enter", "Mission.Get_mission_info", "Raid.Start"};
  const Case cases[] = {
      {"no quest", 0, 0, [](QuestFixture&) {}, {}, {}},
      {"loop off", 1001, 2, [](QuestFixture& a) { a.S().state = 2; }, {}, {}},
      {"setting off", 1001, 2, [](QuestFixture& a) { a.Setting("自动主线任务", false); }, {}, {}},
      {"a timed event due", 1001, 2, [](QuestFixture& a) { a.DueEvent(); }, {}, {}},
      {"a quest without a row", 1999, 1, [](QuestFixture&) {}, {}, {}},
      {"finished: handed in",
       1001,
       2,
       [](QuestFixture&) {},
       {"Quest.Update_quest"},
       {"[主线任务]完成任务：初入江湖"}},
      {"a town quest elsewhere",
       1001,
       1,
       [](QuestFixture&) {},
       {"Town.Enter", "Quest.Update_quest"},
       {"[主线任务]执行任务：初入江湖"}},
      {"a town quest where it stands",
       1007,
       1,
       [](QuestFixture&) {},
       {"Quest.Update_quest"},
       {"[主线任务]执行任务：洛阳寻人"}},
      {"an NPC quest",
       1002,
       1,
       [](QuestFixture&) {},
       {"Town.Enter", "Quest.Update_quest"},
       {"[主线任务]执行任务：拜见师父"}},
      {"an NPC without a row",
       1002,
       1,
       [](QuestFixture& a) { a.Table("TownNPCList", "{}"); },
       {},
       {}},
      {"level above the player's", 1005, 1, [](QuestFixture&) {}, {}, {}},
      {"a mission quest, stamina 4",
       1003,
       1,
       [](QuestFixture& a) { a.S().player.physical = 4; },
       {},
       {}},
      {"a mission quest, stamina 5",
       1003,
       1,
       [](QuestFixture& a) {
         a.S().player.physical = 3;
         a.S().player.extra_physical = 2;
       },
       {"Town.Enter", "Mission.Get_mission_info", "Mission.Enter"},
       {"[主线任务]执行任务：地宫探险"}},
      {"a mission quest blocked",
       1003,
       1,
       [](QuestFixture& a) {
         a.S().player.fight_power = 100;
         a.S().defeats = {{1, 701, 100, 102}};
       },
       {},
       {}},
      {"a kind not worked", 1004, 1, [](QuestFixture&) {}, {}, {"[主线任务]执行任务：奇遇"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.quest, c.state);
    // The step's update or the mission's entry ends the quests: the next has no row.
    PlayUpdates(a, {Change(1999, 1)});
    a.f.game.On("Mission.Enter", [&a](FakeGameServer& g, const ReceivedRequest&) {
      g.Push("Notify.Quest_change", Change(1999, 1));
      (void)a;
      g.CloseClients();
    });
    c.set(a);
    RunMainQuest(a.s);
    std::vector<std::string> requests = a.Requests();
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(a.Lines({"[主线任务]执行", "[主线任务]完成任务："}), c.lines);
  }
}

TEST(RunMainQuest, ProgressGoesOnWithTheNextStepAtOnce) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1001, 2);
  PlayUpdates(a, {Change(1002, 1), Change(1002, 2), Change(1003, 1)});
  a.f.game.On("Mission.Take_awards", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Quest_change", Change(1999, 1));
  });

  RunMainQuest(a.s);

  std::vector<std::string> want = {"Quest.Update_quest", "Town.Enter", "Quest.Update_quest",
                                   "Quest.Update_quest", "Town.Enter", "Mission.Get_mission_info"};
  for (const std::string& r : QuestFixture::Cleared()) want.push_back(r);
  EXPECT_EQ(a.Requests(), want);
  EXPECT_EQ(
      a.Lines({"[主线任务]执行", "[主线任务]完成任务："}),
      (std::vector<std::string>{"[主线任务]完成任务：初入江湖", "[主线任务]执行任务：拜见师父",
                                "[主线任务]完成任务：拜见师父", "[主线任务]执行任务：地宫探险"}));
  EXPECT_EQ(a.S().player.quest_id, 1999);
  // The quest's own mission was entered: nothing substituted.
  EXPECT_EQ(a.S().responses.substituted_mission, 0);
}

TEST(RunMainQuest, TheSameMissionSubstitutedTwiceIsReportedAsStuck) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1006, 1);
  a.Answer("Player.Info", "{}");

  RunMainQuest(a.s);

  // 103 is beyond the opened key: 102 is entered in its place, twice.
  EXPECT_EQ(a.Values("Mission.Enter", "mission_id"), (std::vector<int64_t>{102, 102}));
  EXPECT_EQ(a.S().responses.substituted_mission, 102);
  EXPECT_EQ(a.Requests().back(), "Player.Info");
  EXPECT_EQ(a.Lines({"[系统]", "[调试]"}),
            (std::vector<std::string>{"[系统]多次刷新同一个主线副本，需检查是否卡住！",
                                      "[调试]副本MID:103;实际MID:102", "[调试]Pass:1;Open:2"}));
}

TEST(RunMainQuest, AServerThatKeepsTheQuestFinishedEndsTheLoop) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1007, 2);
  // Every update answered with the same finished quest, which the handler too may hand
  // in where the character stands; answers stop after 20 so that a loop would end.
  auto answered = std::make_shared<int>(0);
  a.f.game.On("Quest.Update_quest", [answered](FakeGameServer& g, const ReceivedRequest&) {
    if (++*answered <= 20) g.Push("Notify.Quest_change", Change(1007, 2));
  });

  RunMainQuest(a.s);

  // The routine's own hand-in and one from the handler.
  EXPECT_EQ(a.Count("Quest.Update_quest"), 2u);
  EXPECT_EQ(a.Lines({"[主线任务]完成任务："}),
            std::vector<std::string>{"[主线任务]完成任务：洛阳寻人"});
}

TEST(RunMainQuest, AServerChangingTheQuestOnEveryAnswerGetsAHundredStepsAPass) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1007, 1);
  // Each report answered with the other town's quest: every step looks like progress.
  // The answers stop after 300 so that a run without a budget ends too.
  auto answered = std::make_shared<int>(0);
  a.f.game.On("Quest.Update_quest", [answered](FakeGameServer& g, const ReceivedRequest&) {
    ++*answered;
    if (*answered <= 300) g.Push("Notify.Quest_change", Change(*answered % 2 ? 1001 : 1007, 1));
  });

  RunMainQuest(a.s);

  EXPECT_EQ(a.Count("Quest.Update_quest"), 100u);
}

// The server moves the quest on once the mission's bandit is beaten; a mission whose
// bandit was passed over must not be run again and again within the pass.
TEST(RunMainQuest, AMissionEnemyWithoutARoleRowIsBeatenAndTheQuestMovesOn) {
  QuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1003, 1);
  a.Table("EnemyRoleList", "{}");
  a.f.game.On("Battle.Next_round", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Quest_change", Change(1999, 1));
  });

  RunMainQuest(a.s);

  EXPECT_EQ(a.Count("Mission.Enter"), 1u);
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), std::vector<int64_t>{701});
  EXPECT_EQ(a.S().player.quest_id, 1999);
}

TEST(RunMainQuest, ALinkClosedOrANewLoginMidRunEndsItQuietly) {
  for (const auto& ending : activities::testing::SessionEndings()) {
    SCOPED_TRACE(ending.name);
    QuestFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1001, 2);
    a.f.game.On("Quest.Update_quest", [&a, &ending](FakeGameServer& g, const ReceivedRequest&) {
      g.Push("Notify.Quest_change", Change(1002, 1));
      ending.end(a);
    });
    RunMainQuest(a.s);
    EXPECT_EQ(a.Requests(), std::vector<std::string>{"Quest.Update_quest"});
  }
}

}  // namespace
}  // namespace combat
