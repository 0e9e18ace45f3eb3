/*
 * Tests AcceptSideQuests. The function reads the held side quests and fetches the awarded ones. It
 * then walks the side-quest table in order, sending one receive request for each eligible quest,
 * and refreshes the held list after it has received any. Arm writes the tables and the character's
 * place, and each test answers requests on the fake server. The checks read back the requests
 * sent, the ids received, the log lines and side_quests_done. The held list is fetched first only
 * when the session holds none, so a test that presets responses.side_quests starts at the awarded
 * list.
 */
#include "activities/chores/accept_side_quests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using activities::testing::Json;
using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A row of SideQuestList; mission and pre default to 0, which the cases use for a quest with no
// mission to pass and no prerequisite.
struct Quest {
  int id;
  int town;
  int level;
  int mission = 0;
  int pre = 0;
};

std::string QuestRow(const Quest& q) {
  // Fills only columns 0, 1, 2, 4, 7 and 17 of an 18-column row; the name is quoted text, so quest
  // 101 is named 支线101, the text the log lines expect.
  return session::Row(18, {{0, std::to_string(q.id)},
                           {1, std::to_string(q.town)},
                           {2, "'支线" + std::to_string(q.id) + "'"},
                           {4, std::to_string(q.level)},
                           {7, std::to_string(q.mission)},
                           {17, std::to_string(q.pre)}});
}

std::string HeldList(const std::vector<int>& ids) {
  std::string list;
  for (int id : ids) {
    // The comma goes before every entry but the first, so {1, 2} gives two objects joined by one
    // comma, and an empty vector gives an empty array.
    list += std::string(list.empty() ? "" : ",") + "{'side_quest_id':" + std::to_string(id) +
            ",'value':0,'state':0}";
  }
  return "{'side_quests':[" + list + "]}";
}

std::string AwardedList(const std::vector<int>& ids) {
  std::string list;
  for (int id : ids) {
    list += std::string(list.empty() ? "" : ",") + "{'side_quest_id':" + std::to_string(id) + "}";
  }
  return "{'side_quests':[" + list + "]}";
}

// The character at level 60 stands in 洛阳 (7) with the key of 开封 (8): towns 7 and 8
// are in reach. Mission 11 (key 5) is not passed yet, mission 12 (key 3) is.
void Arm(ChoresFixture& a, const std::vector<Quest>& quests) {
  a.Table("TownList", "{'7':[7,700,'洛阳'],'8':[8,800,'开封'],'9':[9,900,'大理']}");
  a.Table("MissionList", "{'11':[11,0,5],'12':[12,0,3]}");
  // Entries are keyed by id in the order given, and the walk follows that order: a quest placed
  // after the one that ends the walk is never received.
  std::string table = "{";
  for (const Quest& q : quests) {
    // table is just "{" before the first entry, so a size of 1 means no comma yet.
    table +=
        std::string(table.size() > 1 ? "," : "") + "'" + std::to_string(q.id) + "':" + QuestRow(q);
  }
  a.Table("SideQuestList", table + "}");
  a.S().player.town_key = 800;
  a.S().player.mission_passed_max_key = 3;
  a.PlayTown();
}

std::vector<int64_t> Received(const ChoresFixture& a) {
  return a.Values("Side_quest.Receive_side_quest", "side_quest_id");
}

// Eight held leaves room for two under the limit of ten that WhatEndsItEarly shows, so 101 and 102
// are received and 103 to 105 are not.
TEST(AcceptSideQuests, EightHeldAndFiveCandidatesReceivesTwo) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, {{101, 7, 10}, {102, 7, 20}, {103, 7, 30}, {104, 7, 40}, {105, 7, 50}});
  const std::vector<int> held = {1, 2, 3, 4, 5, 6, 7, 8};
  int lists = 0;
  // The first list answer is the eight held quests and every later one is quest 9 alone, so the
  // refreshed list can be told from the first.
  a.f.game.On(
      "Side_quest.Get_no_award_side_quest_list", [&](FakeGameServer& g, const ReceivedRequest& r) {
        g.SendToClient(r.client, g.Frame("Side_quest.Get_no_award_side_quest_list",
                                         HeldList(++lists == 1 ? held : std::vector<int>{9})));
      });
  a.Answer("Side_quest.Get_all_awarded_side_quest_list", AwardedList({}));
  a.Answer("Side_quest.Receive_side_quest", "{}");

  AcceptSideQuests(a.S());

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{
                "Side_quest.Get_no_award_side_quest_list",
                "Side_quest.Get_all_awarded_side_quest_list", "Side_quest.Receive_side_quest",
                "Side_quest.Receive_side_quest", "Side_quest.Get_no_award_side_quest_list"}));
  EXPECT_EQ(Received(a), (std::vector<int64_t>{101, 102}));
  EXPECT_EQ(a.Lines({"[支线任务]"}), (std::vector<std::string>{"[支线任务]接收任务：支线101",
                                                               "[支线任务]接收任务：支线102"}));
  EXPECT_EQ(a.S().run_state.side_quests_done, 1);
  // The held list is the refreshed one.
  EXPECT_EQ(protocol::JsonArrayLength(
                protocol::JsonGetMember(a.S().responses.side_quests, "side_quests")),
            1);
}

TEST(AcceptSideQuests, ReachLevelMissionHeldAwardedAndPrerequisiteDecide) {
  struct Case {
    const char* name;
    std::vector<Quest> quests;
    std::function<void(ChoresFixture&)> change;
    std::vector<int64_t> received;
    std::vector<int64_t> towns_entered;
  };
  // With 103 held and 104 awarded in every case, the first case receives in table order and enters
  // town 8 once, before 105, the first quest outside town 7; 108 is in reach but comes after 107.
  const Case cases[] = {
      {"each rule once",
       {{101, 7, 10},
        {102, 7, 10, 11},  // its mission is not passed
        {103, 7, 10},      // held
        {104, 7, 10},      // awarded
        {110, 7, 10, 12},  // its mission is passed
        {105, 8, 20, 0, 104},
        {106, 8, 20, 0, 103},  // its prerequisite is held, not awarded
        {109, 8, 30},
        {107, 8, 61},  // beyond the level: the walk ends here
        {108, 7, 10}},
       nullptr,
       {101, 110, 105, 109},
       {8}},
      {"a town beyond reach ends the walk",
       {{101, 7, 10}, {111, 9, 10}, {105, 8, 10}},
       nullptr,
       {101},
       {}},
      {"no town of the town key: the reach is the town stood in",
       {{101, 7, 10}, {105, 8, 10}},
       [](ChoresFixture& a) { a.S().player.town_key = 12345; },
       {101},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.quests);
    if (c.change) c.change(a);
    // A preset held list means no list is asked for before the awarded list; the list answer below
    // serves only the refresh.
    a.S().responses.side_quests = Json(HeldList({103}));
    a.Answer("Side_quest.Get_all_awarded_side_quest_list", AwardedList({104}));
    a.Answer("Side_quest.Receive_side_quest", "{}");
    a.Answer("Side_quest.Get_no_award_side_quest_list", HeldList({103}));
    AcceptSideQuests(a.S());
    EXPECT_EQ(Received(a), c.received);
    // Only towns other than the one stood in are entered, and the second and third cases end the
    // walk before any.
    EXPECT_EQ(a.Values("Town.Enter", "town_id"), c.towns_entered);
    EXPECT_EQ(a.S().run_state.side_quests_done, 1);
  }
}

TEST(AcceptSideQuests, WhatEndsItEarly) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> play;
    std::vector<std::string> requests;
    int done_after;
  };
  // Each case stops a different step. An unanswered or closed receive sends no second receive, and
  // only the closed link leaves the flag at 0 once a receive was sent.
  const Case cases[] = {
      {"ten held: nothing sent",
       [](ChoresFixture& a) {
         a.S().responses.side_quests = Json(HeldList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
       },
       {},
       0},
      {"the awarded list unanswered",
       [](ChoresFixture& a) { a.S().responses.side_quests = Json(HeldList({})); },
       {"Side_quest.Get_all_awarded_side_quest_list"},
       0},
      {"the first receive unanswered: no refresh",
       [](ChoresFixture& a) {
         a.S().responses.side_quests = Json(HeldList({}));
         a.Answer("Side_quest.Get_all_awarded_side_quest_list", AwardedList({}));
       },
       {"Side_quest.Get_all_awarded_side_quest_list", "Side_quest.Receive_side_quest"},
       1},
      {"the link closed at a receive",
       [](ChoresFixture& a) {
         a.S().responses.side_quests = Json(HeldList({}));
         a.Answer("Side_quest.Get_all_awarded_side_quest_list", AwardedList({}));
         a.f.game.On("Side_quest.Receive_side_quest",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       {"Side_quest.Get_all_awarded_side_quest_list", "Side_quest.Receive_side_quest"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    // Two candidates, so a second receive would show in the requests if the walk went on.
    Arm(a, {{101, 7, 10}, {102, 7, 10}});
    c.play(a);
    AcceptSideQuests(a.S());
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.S().run_state.side_quests_done, c.done_after);
  }
}

}  // namespace
}  // namespace chores
