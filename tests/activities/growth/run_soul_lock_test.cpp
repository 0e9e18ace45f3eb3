/*
 * Drives RunSoulLock against the fake game server with a board whose layout holds blocks 9, 1, 2,
 * 3 and 4 in that order. Arm seeds the feature, the setting, the layout table, the points and the
 * cached board, and queues answers for unlock, save and refresh. Each test changes one input, runs
 * the routine, and checks the requests sent, the last Save's blocks (read through Saved), the
 * stored stop cost and the points left. The tests pin four rules: a block is bought only while the
 * points strictly exceed its cost, the first cost not met is kept as the stop cost, a save follows
 * only when the board changed, and a run cut short keeps its progress in the cached board.
 */
#include "activities/growth/run_soul_lock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/soul_fixture.h"

namespace growth {
namespace {

using testing::Json;
using testing::SoulFixture;

// Layout 3 of the board: block 9 first (placed at 7,8), then 1, 2 and 3 costing 100, 120
// and 50, then 4 costing 10.
void Arm(SoulFixture& a, int32_t soul, const std::string& board, bool answer_unlocks = true) {
  a.SetFeature("命锁", 30);
  a.Setting("自动命锁", true);
  // Row 20 is used because its second field, 3, equals the board's key; row 21 has key 4 and an
  // empty layout, so a board with any other key finds no layout.
  a.Table("SoulLockList",
          R"({'20':[20,3,'龙脉','{\'blocks\':[{\'id\':9,\'soul\':5,\'x\':7,\'y\':8},)"
          R"({\'id\':1,\'soul\':100,\'x\':1,\'y\':2},{\'id\':2,\'soul\':120,\'x\':3,\'y\':4},)"
          R"({\'id\':3,\'soul\':50,\'x\':5,\'y\':6},{\'id\':4,\'soul\':10,\'x\':0,\'y\':5}]}'],)"
          R"('21':[21,4,'虎踞','{}']})");
  a.S().player.soul = soul;
  // The routine works from this cached board without asking for it first: every run below opens
  // with an unlock or a save, never with Get_info.
  a.S().responses.soul_info = Json("{'soul':" + std::to_string(soul) +
                                   ",'awake_state':0,'key':3,'blocks':[" + board + "]}");
  // Callers that script the unlock answers themselves, through Sequence or CloseAt, pass false so
  // this catch-all answer does not also reply.
  if (answer_unlocks) a.Answer("Soul.Activate_block", "{}");
  a.Answer("Soul.Save", "{}");
  // The refresh after a save reports 30 points, the same figure the 250-point walk leaves, so the
  // final points check holds whichever source wrote last.
  a.Answer("Soul.Get_info", "{'soul':30,'awake_state':0,'key':3,'blocks':[]}");
}

// Block 9 already sits on the board at its layout place, so a walk starts at block 1.
const char* kPlaced9 = "{'block_id':9,'x':7,'y':8}";

// The blocks of the save, as block_id:x:y.
std::vector<std::string> Saved(const SoulFixture& a) {
  std::vector<std::string> out;
  // Takes the blocks array of the most recent Soul.Save request as it was sent to the server.
  const protocol::JsonValue blocks = protocol::JsonGetMember(a.Last("Soul.Save"), "blocks");
  for (int i = 0; i < protocol::JsonArrayLength(blocks); ++i) {
    const protocol::JsonValue b = protocol::JsonArrayElement(blocks, i);
    out.push_back(std::to_string(protocol::JsonMemberInt(b, "block_id")) + ":" +
                  std::to_string(protocol::JsonMemberInt(b, "x")) + ":" +
                  std::to_string(protocol::JsonMemberInt(b, "y")));
  }
  return out;
}

TEST(RunSoulLock, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> close;
  };
  // Each case closes one gate on a run that would otherwise buy blocks 1 and 2. A stop cost of 251
  // is above the 250 points; 100 points against a stop cost of 100 shows that equality also keeps
  // the gate shut.
  const Case cases[] = {
      {"loop off", [](SoulFixture& a) { a.S().state = 2; }},
      {"locked", [](SoulFixture& a) { a.SetFeature("命锁", 51); }},
      {"setting off", [](SoulFixture& a) { a.Setting("自动命锁", false); }},
      {"points below the cost last stopped at",
       [](SoulFixture& a) { a.S().responses.soul_lock_stop_cost = 251; }},
      {"awake_state 1",
       [](SoulFixture& a) {
         protocol::JsonSetMember(a.S().responses.soul_info, "awake_state", 1);
       }},
      {"points equal to the next cost",
       [](SoulFixture& a) {
         a.S().player.soul = 100;
         a.S().responses.soul_lock_stop_cost = 100;
       }},
      {"every block unlocked and placed",
       [](SoulFixture& a) {
         // All five layout blocks are held and placed, so there is nothing left to buy or place.
         a.S().responses.soul_info = Json(
             "{'awake_state':0,'key':3,'blocks':[{'block_id':9,'x':7,'y':8},{'block_id':1,"
             "'x':1,'y':2},{'block_id':2,'x':3,'y':4},{'block_id':3,'x':5,'y':6},"
             "{'block_id':4,'x':0,'y':5}]}");
       }},
      {"no layout of the board's key",
       [](SoulFixture& a) { protocol::JsonSetMember(a.S().responses.soul_info, "key", 5); }},
      {"a layout that does not parse",
       [](SoulFixture& a) { a.Table("SoulLockList", "{'20':[20,3,'龙脉','{blocks']}"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 250, kPlaced9);
    c.close(a);
    RunSoulLock(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// With 100 points against block 1's cost of 100, the strict comparison fails at once. Nothing is
// bought or saved, the stop cost becomes 100, and the points stay as they were.
TEST(RunSoulLock, PointsEqualToTheCostStopTheWalkThere) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 100, kPlaced9);
  RunSoulLock(a.s);
  EXPECT_TRUE(a.Requests().empty());
  EXPECT_EQ(a.S().responses.soul_lock_stop_cost, 100);
  EXPECT_EQ(a.S().player.soul, 100);
}

TEST(RunSoulLock, ACostPast32BitsStopsTheWalk) {
  // 2^32 + 100 would read as 100 by its low bits, 2^31 + 100 as a negative number.
  for (const int64_t cost : {int64_t{4294967396}, int64_t{2147483748}}) {
    SCOPED_TRACE(cost);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 250, kPlaced9);
    a.Table("SoulLockList", R"({'20':[20,3,'龙脉','{\'blocks\':[{\'id\':9,\'soul\':5,)"
                            R"(\'x\':7,\'y\':8},{\'id\':1,\'soul\':)" +
                                std::to_string(cost) + R"(,\'x\':1,\'y\':2}]}']})");
    RunSoulLock(a.s);
    EXPECT_TRUE(a.Requests().empty());
    // The stop cost keeps the full 64-bit figure, so a later gate compares against that value and
    // not a truncated one.
    EXPECT_EQ(a.S().responses.soul_lock_stop_cost, cost);
    EXPECT_EQ(a.S().player.soul, 250);
  }
}

TEST(RunSoulLock, UnlocksWhileThePointsExceedTheCostThenSavesTheWholeBoard) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  // 250 > 100 buys block 1, leaving 150; 150 > 120 buys block 2, leaving 30. 30 is not above block
  // 3's 50, so 50 becomes the stop cost. Block 4, costing 10, is never reached because the walk
  // ends at the first cost not met.
  Arm(a, 250, kPlaced9);
  // Each answer of the walk is checked against the points the routine wrote back.
  std::vector<int32_t> points_at_activation;
  a.f.game.On("Soul.Activate_block",
              [&](testing::FakeGameServer&, const testing::ReceivedRequest&) {
                // Runs as each unlock request reaches the server, before any answer is sent back.
                points_at_activation.push_back(a.S().player.soul);
              });
  RunSoulLock(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Soul.Activate_block", "Soul.Activate_block",
                                                    "Soul.Save", "Soul.Get_info"}));
  EXPECT_EQ(a.Values("Soul.Activate_block", "block_id"), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(points_at_activation, (std::vector<int32_t>{250, 150}));
  // First what the board held, then the new blocks in layout order.
  EXPECT_EQ(Saved(a), (std::vector<std::string>{"9:7:8", "1:1:2", "2:3:4"}));
  EXPECT_EQ(a.S().responses.soul_lock_stop_cost, 50);
  EXPECT_EQ(a.S().player.soul, 30);
  EXPECT_EQ(a.Lines({"[命锁]"}),
            (std::vector<std::string>{"[命锁]激活", "[命锁]激活成功", "[命锁]激活",
                                      "[命锁]激活成功", "[命锁]保存", "[命锁]保存成功"}));
}

TEST(RunSoulLock, AnUnplacedBlockIsSavedWithTheRestAtLayoutPlaces) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  // 40 points buy nothing; block 1 is unlocked but not placed, block 7 is not in the layout.
  Arm(a, 40, "{'block_id':7,'x':2,'y':2},{'block_id':1,'x':-1,'y':3}," + std::string(kPlaced9));
  // Only a save is sent, because block 1 is unplaced. The board's own order is kept: block 7,
  // absent from the layout, goes to 0,0; block 1, with x of -1, takes its layout place 1,2; block
  // 9 stays. Block 2 at 120 is the first cost above 40, so it becomes the stop cost.
  RunSoulLock(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Soul.Save", "Soul.Get_info"}));
  EXPECT_EQ(Saved(a), (std::vector<std::string>{"7:0:0", "1:1:2", "9:7:8"}));
  EXPECT_EQ(a.S().responses.soul_lock_stop_cost, 120);
}

TEST(RunSoulLock, AnUnansweredUnlockEndsTheRunWithTheBlockKeptForTheNextSave) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  // Only the first unlock is answered. Block 1 is bought (250 to 150), block 2's request gets no
  // reply, and the run ends without saving and without charging for block 2.
  Arm(a, 250, kPlaced9, false);
  a.Sequence("Soul.Activate_block", {"{}"});
  RunSoulLock(a.s);
  EXPECT_EQ(a.Values("Soul.Activate_block", "block_id"), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(a.Count("Soul.Save"), 0u);
  EXPECT_EQ(a.S().player.soul, 150);
  // Block 1 sits in the cached board at -1,-1, which marks it as unplaced for the next run.
  EXPECT_EQ(
      protocol::JsonToText(protocol::JsonGetMember(a.S().responses.soul_info, "blocks")),
      protocol::JsonToText(Json("[" + std::string(kPlaced9) + ",{'block_id':1,'x':-1,'y':-1}]")));
  // The next run cannot pay for block 2 and saves block 1 at its place.
  a.S().player.soul = 100;
  RunSoulLock(a.s);
  EXPECT_EQ(Saved(a), (std::vector<std::string>{"9:7:8", "1:1:2"}));
}

TEST(RunSoulLock, ALinkClosedMidRunEndsItQuietly) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 250, kPlaced9, false);
  a.Sequence("Soul.Activate_block", {"{}"});
  // The second unlock request closes the link, so block 2 is never confirmed and no save follows.
  a.CloseAt("Soul.Activate_block", 2);
  RunSoulLock(a.s);
  EXPECT_EQ(a.Count("Soul.Activate_block"), 2u);
  EXPECT_EQ(a.Count("Soul.Save"), 0u);
}

}  // namespace
}  // namespace growth
