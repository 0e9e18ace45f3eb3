/*
 * Tests RunGhostResolve with StageFixture. Arm loads a GhostList table in which ghost 501 + i is
 * named kNames[i] and 600 carries a non-zero element 17. Bag renders the server's ghost bag, and
 * Batches reads back the positions sent in each Resolve request. The tests check the gates, the
 * split of chosen ghosts into batches of at most six each preceded by its log line, the ghost_done
 * and ghost_value fields, and a quiet end when the session is lost mid-batch.
 */
#include "activities/combat/run_ghost_resolve.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/combat/stage_fixture.h"

namespace combat {
namespace {

using testing::StageFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

const std::vector<std::string> kNames = {"甲", "乙", "丙", "丁", "戊", "己", "庚",
                                         "辛", "壬", "癸", "子", "丑", "寅"};
// The only row whose element 17 is set.
constexpr int kPurple = 600;  // element 17 not 0
// An id with no row in GhostList.
constexpr int kNoRow = 999;

// Ghost 501 + i is named kNames[i].
void Arm(StageFixture& a) {
  a.SetFeature("影界", 30);
  a.Setting("自动魂侍分解", true);
  // Rows of 18 elements with only element 1, the name, filled.
  std::string table = "{";
  for (size_t i = 0; i < kNames.size(); ++i) {
    table +=
        "'" + std::to_string(501 + i) + "':" + session::Row(18, {{1, "'" + kNames[i] + "'"}}) + ",";
  }
  table += "'600':" + session::Row(18, {{1, "'紫魂'"}, {17, "1"}}) + "}";
  a.Table("GhostList", table);
}

struct Ghost {
  int pos;
  int level;
  int id;
};

std::string Bag(const std::vector<Ghost>& ghosts) {
  std::string list;
  for (const Ghost& g : ghosts) {
    list += std::string(list.empty() ? "" : ",") + "{'pos':" + std::to_string(g.pos) +
            ",'level':" + std::to_string(g.level) + ",'ghost_id':" + std::to_string(g.id) + "}";
  }
  return "{'ghosts':[" + list + "]}";
}

// `n` resolvable ghosts at positions 0.. among those never resolved.
std::vector<Ghost> Resolvable(int n) {
  // None of these four ends up in a batch: a ghost at position 24, one at level 2, the row-17
  // ghost, and an id without a row. The resolvable ones start at position 4.
  std::vector<Ghost> bag = {{24, 1, 501}, {1, 2, 502}, {2, 1, kPurple}, {3, 1, kNoRow}};
  for (int i = 0; i < n; ++i) bag.push_back({4 + i, 1, 501 + i});
  return bag;
}

std::vector<std::vector<int64_t>> Batches(const StageFixture& a) {
  std::vector<std::vector<int64_t>> batches;
  for (const protocol::JsonValue& fields : a.All("Ghost.Resolve")) {
    const protocol::JsonValue poses = protocol::JsonGetMember(fields, "poses");
    std::vector<int64_t> batch;
    // Each request's `poses` array holds objects whose `pos` member is the bag position.
    for (int i = 0; i < protocol::JsonArrayLength(poses); ++i) {
      batch.push_back(protocol::JsonMemberInt64(protocol::JsonArrayElement(poses, i), "pos"));
    }
    batches.push_back(batch);
  }
  return batches;
}

std::vector<int64_t> Range(int from, int to) {
  std::vector<int64_t> r;
  for (int i = from; i < to; ++i) r.push_back(i);
  return r;
}

TEST(RunGhostResolve, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(StageFixture&)> set;
    bool runs;
  };
  const Case cases[] = {
      {"open", [](StageFixture&) {}, true},
      {"loop off", [](StageFixture& a) { a.S().state = 2; }, false},
      {"locked", [](StageFixture& a) { a.SetFeature("影界", 51); }, false},
      {"setting off", [](StageFixture& a) { a.Setting("自动魂侍分解", false); }, false},
      {"done, 23 ghosts",
       [](StageFixture& a) {
         // With ghost_done set, a count of 23 closes the gate, while 24, a full bag, opens it
         // again.
         a.S().run_state.ghost_done = 1;
         a.S().player.ghost_value = 23;
       },
       false},
      {"done, the bag full",
       [](StageFixture& a) {
         a.S().run_state.ghost_done = 1;
         a.S().player.ghost_value = 24;
       },
       true},
      {"a timed event due is no gate", [](StageFixture& a) { a.DueEvent(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Answer("Ghost.Get_all_ghost", Bag({}));
    c.set(a);
    RunGhostResolve(a.s);
    // An open run with an empty bag only reads the bag.
    EXPECT_EQ(a.Requests(), c.runs ? std::vector<std::string>{"Ghost.Get_all_ghost"}
                                   : std::vector<std::string>{});
  }
}

TEST(RunGhostResolve, ChosenGhostsGoInBatchesOfSixEachAfterItsOwnLine) {
  struct Case {
    int chosen;
    std::vector<std::vector<int64_t>> batches;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {13,
       {Range(4, 10), Range(10, 16), {16}},
       {"[影界魂侍]查看", "[影界魂侍]分解:甲;乙;丙;丁;戊;己;", "[影界魂侍]分解:庚;辛;壬;癸;子;丑;",
        "[影界魂侍]分解:寅;"}},
      {6, {Range(4, 10)}, {"[影界魂侍]查看", "[影界魂侍]分解:甲;乙;丙;丁;戊;己;"}},
      {0, {}, {"[影界魂侍]查看"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Answer("Ghost.Get_all_ghost", Bag(Resolvable(c.chosen)));
    a.Answer("Ghost.Resolve", "{}");
    RunGhostResolve(a.s);
    std::vector<std::string> want = {"Ghost.Get_all_ghost"};
    want.insert(want.end(), c.batches.size(), "Ghost.Resolve");
    EXPECT_EQ(a.Requests(), want);
    EXPECT_EQ(Batches(a), c.batches);
    EXPECT_EQ(a.Lines({"[影界魂侍]"}), c.lines);
    EXPECT_EQ(a.S().run_state.ghost_done, 1);
    // The value becomes the bag's size minus one: 4 fixed ghosts plus the chosen ones, e.g. 16 for
    // 13.
    EXPECT_EQ(a.S().player.ghost_value, static_cast<int32_t>(Resolvable(c.chosen).size()) - 1);
  }
}

TEST(RunGhostResolve, ALostLinkOrANewLoginDuringABatchEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Answer("Ghost.Get_all_ghost", Bag(Resolvable(13)));
    // The session is lost on the first Resolve request, in each of the ways SessionEndings lists.
    const auto lost = testing::LoseSessionAt(a, "Ghost.Resolve", c);
    // Run on the program's current session.
    RunGhostResolve(app::Program().session);
    EXPECT_EQ(a.Count("Ghost.Resolve"), 1u);
    // A run cut short does not mark the work as done.
    EXPECT_EQ(a.S().run_state.ghost_done, 0);
    EXPECT_EQ(a.Lines({"[影界魂侍]"}),
              (std::vector<std::string>{"[影界魂侍]查看", "[影界魂侍]分解:甲;乙;丙;丁;戊;己;"}));
    testing::ExpectNothingAfter(a, *lost);
  }
}

}  // namespace
}  // namespace combat
