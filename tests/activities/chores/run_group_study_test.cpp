/*
 * Tests RunGroupStudy, which reads the guild study info, then raises each ticked learn type in
 * turn while the contribution covers the cost from GroupLearnLevelList and the level stays below
 * the book house level, and after any raise queries the study info again. Arm puts the player in a
 * guild, ticks flags 1 to 3 and writes a cost of 100 per level, while Play answers the study query
 * and every Learn. The tests check the learn_type sequence, the [帮派] lines, how many study queries
 * went out and the contribution left in responses.study_info.
 */
#include "activities/chores/run_group_study.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "app/program_context.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The study answer with the book house, the contribution and the levels of 生命, 攻击,
// 防御 (the other types at 0).
std::string Study(int bookhouse, int64_t contribution, int hth, int atk, int def) {
  return "{'bookhouse_level':" + std::to_string(bookhouse) +
         ",'contribution':" + std::to_string(contribution) + ",'learn_hth':" + std::to_string(hth) +
         ",'learn_atk':" + std::to_string(atk) + ",'learn_def':" + std::to_string(def) +
         ",'learn_spe':0,'learn_cul':0,'learn_hit':0,'learn_crh':0,'learn_blk':0,'learn_tnc':0,"
         "'learn_dst':0}";
}

// In a guild with 生命, 攻击 and 防御 ticked; raising from level n costs 100 × n (level 0
// costs nothing, so it is never raised).
void Arm(ChoresFixture& a) {
  a.S().group.group_id = 8;
  a.Setting("自动武学升级", true);
  // Flags 1, 2 and 3 tick 生命, 攻击 and 防御, in the order they are raised.
  for (int n = 1; n <= 3; ++n) a.Flag("武学升级_", n, true);
  std::string costs = "{";
  // Levels 0 through 12 each cost 100 times the level, written as JSON rows keyed by the level.
  for (int level = 0; level <= 12; ++level) {
    costs += std::string(level ? "," : "") + "'" + std::to_string(level) + "':[" +
             std::to_string(level) + "," + std::to_string(100 * level) + "]";
  }
  a.Table("GroupLearnLevelList", costs + "}");
}

// Answers every study query with one reply and every Learn with an empty object.
void Play(ChoresFixture& a, const std::string& study) {
  a.Answer("Group.Get_study_info", study);
  a.Answer("Group.Learn", "{}");
}

TEST(RunGroupStudy, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  // Each gate is closed after a fully armed setup with contribution to spare, so the silence can
  // only come from the gate.
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"a timed event due",
       [](ChoresFixture& a) {
         a.SetFeature("剑气之争", 30);
         a.Setting("自动剑气之争", true);
         // With this chore on and its window at 0, the study is expected to send nothing.
         a.S().events.camp.window = 0;
       }},
      {"no guild", [](ChoresFixture& a) { a.S().group.group_id = 0; }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动武学升级", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Study(10, 5000, 4, 4, 4));
    c.close(a);
    RunGroupStudy(a.S());
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[帮派]"}).empty());
  }
}

TEST(RunGroupStudy, RaisesTheTickedTypesInOrderWhileTheContributionAndTheBookHouseAllow) {
  struct Case {
    const char* name;
    std::string study;
    std::function<void(ChoresFixture&)> change;
    std::vector<int64_t> learned;  // learn_type of each Learn, in order
    std::vector<std::string> lines;
    int64_t contribution_after;  // the study answer's, when nothing was raised
  };
  // A raise needs the level below the book house level and the cost within the contribution left:
  // from 4 with 900, 400 then 500 spend it all. 499 raises nothing even though each level-1 type
  // costs 100, while 500 raises from 5. The budget carries across types, and a type at level 0 is
  // never raised.
  const Case cases[] = {
      {"生命 from 4 to 6, exactly spent",
       Study(10, 900, 4, 0, 0),
       nullptr,
       {0, 0},
       {"[帮派]【生命】武学升级->Lv.5", "[帮派]武学升级成功", "[帮派]【生命】武学升级->Lv.6",
        "[帮派]武学升级成功"},
       0},
      {"499 is not enough", Study(10, 499, 1, 1, 1), nullptr, {}, {}, 499},
      {"500 is",
       Study(10, 500, 5, 0, 0),
       nullptr,
       {0},
       {"[帮派]【生命】武学升级->Lv.6", "[帮派]武学升级成功"},
       0},
      {"no book house", Study(0, 5000, 1, 1, 1), nullptr, {}, {}, 5000},
      {"a contribution past 32 bits",
       Study(5, 4'294'967'396, 4, 0, 0),
       nullptr,
       {0},
       {"[帮派]【生命】武学升级->Lv.5", "[帮派]武学升级成功"},
       0},
      {"at the cap none, one below it once",
       Study(5, 1000, 5, 4, 0),
       nullptr,
       {2},
       {"[帮派]【攻击】武学升级->Lv.5", "[帮派]武学升级成功"},
       600},
      {"the budget carries over: 攻击 gets what 生命 left",
       Study(6, 1100, 5, 5, 0),
       nullptr,
       {0, 2},
       {"[帮派]【生命】武学升级->Lv.6", "[帮派]武学升级成功", "[帮派]【攻击】武学升级->Lv.6",
        "[帮派]武学升级成功"},
       0},
      {"a later type may get nothing",
       Study(10, 1000, 5, 0, 6),
       nullptr,
       {0},
       {"[帮派]【生命】武学升级->Lv.6", "[帮派]武学升级成功"},
       500},
      // By its low 32 bits the cost would read 100, or a negative number.
      {"a cost past 2^32",
       Study(10, 5000, 4, 0, 0),
       [](ChoresFixture& a) { a.Table("GroupLearnLevelList", "{'4':[4,4294967396]}"); },
       {},
       {},
       5000},
      {"a cost past 2^31",
       Study(10, 5000, 4, 0, 0),
       [](ChoresFixture& a) { a.Table("GroupLearnLevelList", "{'4':[4,2147483748]}"); },
       {},
       {},
       5000},
      {"an unticked type is skipped",
       Study(10, 1000, 5, 0, 4),
       [](ChoresFixture& a) { a.Flag("武学升级_", 1, false); },
       {3, 3},
       {"[帮派]【防御】武学升级->Lv.5", "[帮派]武学升级成功", "[帮派]【防御】武学升级->Lv.6",
        "[帮派]武学升级成功"},
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    if (c.change) c.change(a);
    a.Answer("Group.Learn", "{}");
    // The closing answer tells itself apart by its contribution.
    int studies = 0;
    // The first study query returns the case's answer and every later one a contribution of 77, so
    // the slot shows whether the closing query ran.
    a.f.game.On("Group.Get_study_info", [&](FakeGameServer& g, const ReceivedRequest& r) {
      g.SendToClient(r.client, g.Frame("Group.Get_study_info",
                                       ++studies == 1 ? c.study : Study(10, 77, 0, 0, 0)));
    });

    RunGroupStudy(a.S());

    EXPECT_EQ(a.Values("Group.Learn", "learn_type"), c.learned);
    EXPECT_EQ(a.Lines({"[帮派]"}), c.lines);
    const bool raised = !c.learned.empty();
    // The closing query follows only when at least one raise happened.
    EXPECT_EQ(a.Count("Group.Get_study_info"), raised ? 2u : 1u);
    // Without a raise, the slot keeps the first answer's contribution.
    EXPECT_EQ(protocol::JsonMemberInt64(a.S().responses.study_info, "contribution"),
              raised ? 77 : c.contribution_after);
  }
}

TEST(RunGroupStudy, TheContributionLeftIsWrittenBackAfterEachRaise) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Answer("Group.Get_study_info", Study(10, 1100, 5, 6, 0));
  std::vector<int64_t> seen;
  // Reads the slot as each Learn arrives: 1100 first, then 600 after 生命 from 5 cost 500, which 攻击
  // at 6 then spends.
  a.f.game.On("Group.Learn", [&](FakeGameServer& g, const ReceivedRequest& r) {
    seen.push_back(protocol::JsonMemberInt64(a.S().responses.study_info, "contribution"));
    g.SendToClient(r.client, g.Frame("Group.Learn", "{}"));
  });
  RunGroupStudy(a.S());
  // What each raise found in the slot: the answer's, then what the first one left.
  EXPECT_EQ(seen, (std::vector<int64_t>{1100, 600}));
}

TEST(RunGroupStudy, AnUnansweredLearnEndsItWithoutTheClosingRequest) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Answer("Group.Get_study_info", Study(10, 5000, 4, 4, 4));
  // With no Learn answer the routine stops after logging the first raise and skips the closing
  // query.
  RunGroupStudy(a.S());
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Group.Get_study_info", "Group.Learn"}));
  EXPECT_EQ(a.Lines({"[帮派]"}), std::vector<std::string>{"[帮派]【生命】武学升级->Lv.5"});
  // The raise did not count: nothing was spent.
  EXPECT_EQ(protocol::JsonMemberInt64(a.S().responses.study_info, "contribution"), 5000);
}

TEST(RunGroupStudy, TheLearnTypesAreTheDefinitionsConstantsReadByName) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // A definition whose values differ from the carried one.
  protocol::JsonValue& cnum = app::Program().definitions.Cnum;
  protocol::JsonSetMember(cnum, "Group.LEARN_TYPE_HTH", 21);
  protocol::JsonSetMember(cnum, "Group.LEARN_TYPE_ATK", 13);
  protocol::JsonSetMember(cnum, "Group.LEARN_TYPE_DEF", 0);
  Play(a, Study(5, 5000, 4, 4, 4));
  RunGroupStudy(a.S());
  EXPECT_EQ(a.Values("Group.Learn", "learn_type"), (std::vector<int64_t>{21, 13, 0}));
}

TEST(RunGroupStudy, TheLinkClosedAtARaiseEndsItQuietly) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Answer("Group.Get_study_info", Study(10, 5000, 4, 4, 4));
  // Closing the link at the first Learn must end the run without waiting for a reply, so fewer
  // than 5000 clock units pass.
  a.f.game.On("Group.Learn", [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  const int64_t before = a.Now();
  RunGroupStudy(a.S());
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Group.Get_study_info", "Group.Learn"}));
  EXPECT_EQ(a.Lines({"[帮派]"}), std::vector<std::string>{"[帮派]【生命】武学升级->Lv.5"});
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace chores
