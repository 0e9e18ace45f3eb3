/*
 * Drives RunAwakeForge through SoulFixture: Arm opens the gates and scripts the awake list, forge
 * info, forge and finish answers, then one pass runs and the request order, the ingot field, the
 * stored forging count and the log are checked. The cases expect the awake list and forge info to
 * be read first, a forging already in progress to be collected, then one forge and one finish for
 * each flower the info reports, with an end on a silent info, three silent forgings in a row or a
 * closed link.
 */
#include "activities/growth/run_awake_forge.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/growth/soul_fixture.h"

namespace growth {
namespace {

using testing::SoulFixture;

// Opens every gate: feature at 30, setting on, one forging left, and an info reporting `flowers`
// and `progress`; forge and finish always answer with empty objects.
void Arm(SoulFixture& a, int flowers, int progress) {
  a.SetFeature("晓月洞天", 30);
  a.Setting("自动晓月洞天", true);
  a.S().counters.awake = 1;
  a.Answer("Awake.All_awake", "{'awakes':[]}");
  a.Answer("Awake.Forge_info", "{'double_num':0,'progress':" + std::to_string(progress) +
                                   ",'flowers':" + std::to_string(flowers) + "}");
  a.Answer("Awake.Forge", "{}");
  a.Answer("Awake.Finish", "{}");
}

TEST(RunAwakeForge, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](SoulFixture& a) { a.S().state = 2; }},
      {"locked", [](SoulFixture& a) { a.SetFeature("晓月洞天", 51); }},
      {"a timed event due",
       [](SoulFixture& a) {
         // 剑气之争 enabled with its window at 0 is the event counted as due, which keeps this run
         // from starting.
         a.SetFeature("剑气之争", 1);
         a.Setting("自动剑气之争", true);
         a.S().events.camp.window = 0;
       }},
      {"setting off", [](SoulFixture& a) { a.Setting("自动晓月洞天", false); }},
      {"no forging left", [](SoulFixture& a) { a.S().counters.awake = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 3, 1);
    // Closed after Arm so Arm's values do not reopen the gate.
    c.close(a);
    RunAwakeForge(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// Progress 1 adds a leading Finish for the forging under way; the stored count is expected to
// become the server's flowers, 3, 1 or 0, not the 1 it started at.
TEST(RunAwakeForge, CollectsTheFinishedOneThenForgesTheServersCount) {
  struct Case {
    int flowers;
    int progress;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {3,
       1,
       {"Awake.All_awake", "Awake.Forge_info", "Awake.Finish", "Awake.Forge", "Awake.Finish",
        "Awake.Forge", "Awake.Finish", "Awake.Forge", "Awake.Finish"}},
      {1, 0, {"Awake.All_awake", "Awake.Forge_info", "Awake.Forge", "Awake.Finish"}},
      {0, 1, {"Awake.All_awake", "Awake.Forge_info", "Awake.Finish"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flowers);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.flowers, c.progress);
    RunAwakeForge(a.s);
    EXPECT_EQ(a.Requests(), c.requests);
    // Every forge request must carry use_ingot 0.
    for (int64_t ingot : a.Values("Awake.Forge", "use_ingot")) EXPECT_EQ(ingot, 0);
    EXPECT_EQ(a.S().counters.awake, c.flowers);
    // Two lines per forging and none for the leading collection, so flowers 0 with progress 1 logs
    // nothing.
    EXPECT_EQ(a.Lines({"[晓月洞天]"}).size(), 2u * static_cast<size_t>(c.flowers));
  }
}

TEST(RunAwakeForge, TheLogOfAForging) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1, 0);
  RunAwakeForge(a.s);
  EXPECT_EQ(a.Lines({"[晓月洞天]"}),
            (std::vector<std::string>{"[晓月洞天]开始修炼", "[晓月洞天]结束修炼"}));
}

TEST(RunAwakeForge, AnUnansweredInfoForgesNothing) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  a.SetFeature("晓月洞天", 30);
  a.Setting("自动晓月洞天", true);
  a.S().counters.awake = 2;
  a.Answer("Awake.All_awake", "{'awakes':[]}");
  // With no Forge_info answer the run stops right after asking for it.
  RunAwakeForge(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Awake.All_awake", "Awake.Forge_info"}));
}

// Answers the n-th request of a kind (counted from 1) only when `answered(n)`.
void AnswerSome(SoulFixture& a, const std::string& key, std::function<bool(int)> answered) {
  // Shared by every copy of the handler, so n counts the requests of this key over the whole run.
  auto seen = std::make_shared<int>(0);
  a.f.game.On(key,
              [key, seen, answered](testing::FakeGameServer& g, const testing::ReceivedRequest& r) {
                if (answered(++*seen)) g.SendToClient(r.client, g.Frame(key, "{}"));
              });
}

// A finish follows each forge whether or not either is answered; three silent forgings in a row
// end the run and an answer starts the count over, so answering only the third forge gives 2 + 1 +
// 3 = 6, and with all answered the 40 flowers bound it.
TEST(RunAwakeForge, ThreeUnansweredForgingsInARowEndTheRun) {
  struct Case {
    const char* name;
    std::function<bool(int)> forge_answered;
    std::function<bool(int)> finish_answered;
    size_t forgings;
  };
  const Case cases[] = {
      {"the forging never answered", [](int) { return false; }, [](int) { return true; }, 3},
      {"the collection never answered", [](int) { return true; }, [](int) { return false; }, 3},
      // Two silent, one answered, then silent again: the count starts over.
      {"an answer between", [](int n) { return n == 3; }, [](int) { return true; }, 6},
      {"every one answered", [](int) { return true; }, [](int) { return true; }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    a.SetFeature("晓月洞天", 30);
    a.Setting("自动晓月洞天", true);
    a.S().counters.awake = 1;
    a.Answer("Awake.All_awake", "{'awakes':[]}");
    a.Answer("Awake.Forge_info", "{'double_num':0,'progress':0,'flowers':40}");
    AnswerSome(a, "Awake.Forge", c.forge_answered);
    AnswerSome(a, "Awake.Finish", c.finish_answered);
    RunAwakeForge(a.s);
    EXPECT_EQ(a.Count("Awake.Forge"), c.forgings);
    EXPECT_EQ(a.Count("Awake.Finish"), c.forgings);
    // Both lines are logged even for a silent forging.
    EXPECT_EQ(a.Lines({"[晓月洞天]"}).size(), 2 * c.forgings);
  }
}

// Closed at the first forge: progress 0 means no leading Finish, and no finish or end line follows
// the closed forge.
TEST(RunAwakeForge, ALinkClosedMidRunEndsItQuietly) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 3, 0);
  a.CloseAt("Awake.Forge", 1);
  RunAwakeForge(a.s);
  EXPECT_EQ(a.Count("Awake.Forge"), 1u);
  EXPECT_EQ(a.Lines({"[晓月洞天]"}), std::vector<std::string>{"[晓月洞天]开始修炼"});
}

}  // namespace
}  // namespace growth
