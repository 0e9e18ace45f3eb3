/*
 * Checks RunNpcTalk: its gates, which towns and NPCs it visits, and the Town.Get_npc_talked lookup
 * in each town that filters out NPCs already talked to. It also checks the return home and the
 * run_state.npc_talk_done mark. Arm builds three towns, six NPCs and their talk rows. Arm also
 * answers the lookup with NPC 103 only while player.town_id is 5, so each answer depends on where
 * the run stands.
 */
#include "activities/chores/run_npc_talk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Towns 7 (key 3), 5 (key 2) and 9 (key 5); the player has reached key 3, so towns up to
// id 7 count. Town 5 already knows 张大夫.
void Arm(ChoresFixture& a) {
  a.Setting("自动NPC对话", true);
  // Town key 3 admits 7 (key 3) and 5 (key 2) but not 9 (key 5), so 远方客 of town 9 is never
  // visited.
  a.S().player.town_key = 3;
  a.Table("TownList", "{'7':[7,3,'洛阳'],'5':[5,2,'扬州'],'9':[9,5,'长安']}");
  a.Table("TownNPCList",
          "{'101':[101,7,'王掌柜'],'102':[102,7,'李铁匠'],'103':[103,5,'张大夫'],"
          "'104':[104,9,'远方客'],'105':[105,5,'不去'],'106':[106,5,'赵捕头']}");
  // Row 5 differs only in its third member, 1, and the test expects NPC 105 never to be talked to.
  a.Table("TownNpcTalkList",
          "{'1':[1,101,0],'2':[2,102,0],'3':[3,103,0],'4':[4,104,0],'5':[5,105,1],"
          "'6':[6,106,0]}");
  a.PlayTown();
  a.Answer("Town.Npc_talk", "{}");
  a.f.game.On("Town.Get_npc_talked", [&a](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Town.Get_npc_talked", a.S().player.town_id == 5
                                                                ? "{'npcs':[{'town_npc_id':103}]}"
                                                                : "{'npcs':[]}"));
  });
}

TEST(RunNpcTalk, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动NPC对话", false); }},
      {"done today", [](ChoresFixture& a) { a.S().run_state.npc_talk_done = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    c.close(a);
    RunNpcTalk(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// Trace: in town 7 the lookup lists nobody, so 101 and 102 are talked to. The run then enters 5,
// where 103 is listed and 105's row is set apart, leaving only 106. Finally it enters 7 again.
TEST(RunNpcTalk, TalksToEachUntalkedNpcOfTheReachedTownsOnceAndGoesBackHome) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);

  RunNpcTalk(a.s);

  EXPECT_EQ(a.Requests(), (std::vector<std::string>{
                              "Town.Get_npc_talked", "Town.Npc_talk", "Town.Npc_talk", "Town.Enter",
                              "Town.Get_npc_talked", "Town.Npc_talk", "Town.Enter"}));
  EXPECT_EQ(a.Values("Town.Npc_talk", "town_npc_id"), (std::vector<int64_t>{101, 102, 106}));
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{5, 7}));
  EXPECT_EQ(a.Lines({"[NPC对话]"}),
            (std::vector<std::string>{"[NPC对话]与【王掌柜】对话", "[NPC对话]与【李铁匠】对话",
                                      "[NPC对话]与【赵捕头】对话"}));
  EXPECT_EQ(a.S().run_state.npc_talk_done, 1);

  // Done: a later pass sends nothing.
  const size_t sent = a.Requests().size();
  // The mark set by the first pass closes the gate, so the second pass adds no request.
  RunNpcTalk(a.s);
  EXPECT_EQ(a.Requests().size(), sent);
}

TEST(RunNpcTalk, ATownKeyWithoutRowReachesNoTown) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Key 4 matches no TownList row, so no town is reached and nothing is sent, yet the run still
  // marks itself done.
  a.S().player.town_key = 4;
  RunNpcTalk(a.s);
  EXPECT_TRUE(a.Requests().empty());
  EXPECT_EQ(a.S().run_state.npc_talk_done, 1);
}

TEST(RunNpcTalk, AnUnansweredTalkedListTalksToNobodyThere) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  a.Setting("自动NPC对话", true);
  a.S().player.town_key = 3;
  a.Table("TownList", "{'7':[7,3,'洛阳']}");
  a.Table("TownNPCList", "{'101':[101,7,'王掌柜'],'102':[102,7,'李铁匠']}");
  a.Table("TownNpcTalkList", "{'1':[1,101,0],'2':[2,102,0]}");
  // Without any answer the NPCs are skipped rather than talked to, and the run still sets the
  // mark.
  RunNpcTalk(a.s);
  // Asked again at the second row, since the first found no list.
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Town.Get_npc_talked", "Town.Get_npc_talked"}));
  EXPECT_EQ(a.S().run_state.npc_talk_done, 1);
}

TEST(RunNpcTalk, TheLinkClosedAtATalkEndsItWithoutTheMark) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Closing the link at the first talk stops the run after one Town.Npc_talk and leaves the mark
  // 0, which the gate test shows does not block a later pass.
  a.f.game.On("Town.Npc_talk", [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  RunNpcTalk(a.s);
  EXPECT_EQ(a.Count("Town.Npc_talk"), 1u);
  EXPECT_EQ(a.S().run_state.npc_talk_done, 0);
}

}  // namespace
}  // namespace chores
