/*
 * Covers StrengthenCost, StrengthenPiece and StrengthenStep. StrengthenCost reads a target level's
 * row of ItemStrengthenList and picks a column by item type. StrengthenPiece sends
 * Equipment.Strengthen for a position and a queue; on an answer it raises the piece in the
 * session's item list and sets that queue's cool-down to the answer's cool_time less the server
 * clock. StrengthenStep wraps it with logging, a pause and a redraw of the strengthening panel.
 * Arm seeds items, tables and two free queues, Strengthened builds the answer, and PushThenAnswer
 * lets the server push another message first, so tests can change the session's lists during the
 * wait.
 */
#include "activities/growth/strengthen_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/growth/growth_fixture.h"

namespace growth {
namespace {

using testing::FakeGameServer;
using testing::GrowthFixture;
using testing::ReceivedRequest;

// A sword (type 2) on the player's 0 at level 9, a ring (type 5) on 3 at level 9 and a
// partner's armour (type 7) on 517; two free queues.
void Arm(GrowthFixture& a) {
  a.Table("ItemList",
          "{'501':[501,2,0,0,'铁剑'],'502':[502,5,0,0,'灵戒'],'504':[504,7,0,0,'皮甲']}");
  // Row 11 holds figures above 2^31, to check that costs come back as whole 64-bit values.
  a.Table("ItemStrengthenList", "{'10':[10,0,0,3000,4000],'11':[11,0,0,5000000000,6000000000]}");
  // The piece at 3 is items[1] and the one at 517 is items[2], the indexes later checks read.
  a.S().items = {{501, 0, 1, 9, 0}, {502, 3, 1, 9, 0}, {504, 517, 1, 2, 0}};
  a.S().timers.strengthen_cooldowns = {0, 0};
}

std::string Strengthened(int32_t cool_time, int event) {
  return "{'pos':3,'strengthen_level':10,'queue_id':2,'cool_time':" + std::to_string(cool_time) +
         ",'event':" + std::to_string(event) + "}";
}

// The server answers the strengthening after pushing `push` (module.action, fields).
void PushThenAnswer(GrowthFixture& a, std::string push_key, std::string push, std::string answer) {
  a.f.game.On("Equipment.Strengthen", [=](FakeGameServer& g, const ReceivedRequest& r) {
    g.Push(push_key, push);
    g.SendToClient(r.client, g.Frame("Equipment.Strengthen", answer));
  });
}

TEST(StrengthenCost, TheItemTypeChoosesTheColumn) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  struct Case {
    int32_t item_id;
    int32_t target;
    int64_t cost;
  };
  const Case cases[] = {
      {501, 10, 3000}, {504, 10, 3000},
      {502, 10, 4000}, {502, 11, 6000000000},  // above 2^31, whole
      {501, 12, 0},                            // no row
      {999, 10, 4000},                         // no ItemList row: type 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrengthenCost(c.item_id, c.target), c.cost) << c.item_id << "->" << c.target;
  }
}

TEST(StrengthenPiece, AnAnswerTakesTheQueueAndRaisesThePiece) {
  struct Case {
    const char* name;
    int cool_seconds;  // the answer's cool_time less the server clock
    int event;
    int32_t level;
    int32_t cooldown;  // of queue 2 afterwards, before the tick
  };
  const Case cases[] = {
      {"an ordinary strengthening", 600, 0, 10, 600},
      {"the super-smith event gives two levels", 600, 3, 11, 600},
      {"another event gives one", 600, 4, 10, 600},
      {"a cool-down already over keeps the queue", 0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Answer("Equipment.Strengthen",
             Strengthened(a.S().timers.server_clock + c.cool_seconds, c.event));
    const StrengthenOutcome done = StrengthenPiece(a.S(), 3, 2);
    EXPECT_TRUE(done.answered);
    EXPECT_EQ(done.level, c.level);
    EXPECT_EQ(a.S().items[1].strengthen_level, c.level);
    EXPECT_EQ(a.S().items[0].strengthen_level, 9);
    EXPECT_EQ(a.Values("Equipment.Strengthen", "pos"), std::vector<int64_t>{3});
    EXPECT_EQ(a.Values("Equipment.Strengthen", "queue_id"), std::vector<int64_t>{2});
    // Queue 2 is index 1; the tolerance of one covers the clock moving during the wait.
    EXPECT_NEAR(a.S().timers.strengthen_cooldowns[1], c.cooldown, 1);
    EXPECT_EQ(a.S().timers.strengthen_cooldowns[0], 0);
  }
}

TEST(StrengthenPiece, UnansweredItChangesNothing) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Silence("Equipment.Strengthen");
  a.S().timers.strengthen_cooldowns = {0, 100};
  const StrengthenOutcome done = StrengthenPiece(a.S(), 3, 1);
  EXPECT_FALSE(done.answered);
  EXPECT_EQ(a.S().items[1].strengthen_level, 9);
  // With no answer, the queue asked for keeps its cool-down of 0.
  EXPECT_EQ(a.S().timers.strengthen_cooldowns[0], 0);
}

TEST(StrengthenPiece, AQueueListPushedDuringTheWaitMayHoldFewerQueues) {
  struct Case {
    const char* name;
    std::string queues;
    std::vector<int32_t> after;  // the queue list as pushed, untouched
  };
  const Case cases[] = {
      {"no queue left", "{'queues':[]}", {}},
      {"one queue left", "{'queues':[{'queue_id':1,'cool_time':0}]}", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    PushThenAnswer(a, "Equipment.Get_all_strengthen_queues", c.queues,
                   Strengthened(a.S().timers.server_clock + 600, 0));
    const StrengthenOutcome done = StrengthenPiece(a.S(), 3, 2);
    EXPECT_TRUE(done.answered);
    EXPECT_EQ(a.S().timers.strengthen_cooldowns, c.after);
    EXPECT_EQ(done.level, 10);
  }
}

TEST(StrengthenPiece, AnItemListAnsweredDuringTheWaitIsSearchedAgainByPosition) {
  struct Case {
    const char* name;
    std::string items;
    std::vector<int32_t> levels;  // of the new list, in order
    int32_t level;
  };
  const Case cases[] = {
      {"the piece moved down the list",
       "{'items':[{'item_id':501,'pos':0,'num':1,'strengthen_level':9,'is_private':0},"
       "{'item_id':503,'pos':1,'num':1,'strengthen_level':4,'is_private':0},"
       "{'item_id':502,'pos':3,'num':1,'strengthen_level':9,'is_private':0}],"
       "'unlock_bag_pos':60,'unlock_storage_pos':0}",
       {9, 4, 10},
       10},
      {"the piece is gone",
       "{'items':[{'item_id':501,'pos':0,'num':1,'strengthen_level':9,'is_private':0}],"
       "'unlock_bag_pos':60,'unlock_storage_pos':0}",
       {9},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    PushThenAnswer(a, "Item.Get_all_items", c.items,
                   Strengthened(a.S().timers.server_clock + 600, 0));
    const StrengthenOutcome done = StrengthenPiece(a.S(), 3, 2);
    EXPECT_TRUE(done.answered);
    EXPECT_EQ(done.level, c.level);
    std::vector<int32_t> levels;
    for (const session::ItemEntry& e : a.S().items) levels.push_back(e.strengthen_level);
    EXPECT_EQ(levels, c.levels);
  }
}

TEST(StrengthenStep, LogsTheTargetLevelRedrawsTheQueuesAndPauses) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Answer("Equipment.Strengthen", Strengthened(a.S().timers.server_clock + 600, 0));
  const int64_t before = a.Now();
  // Position 517 holds the partner's armour at level 2. The answer's pos 3 and level 10 do not set
  // it: the piece goes to 3, one above where it was.
  EXPECT_TRUE(StrengthenStep(a.S(), 517, 1));
  // The step pauses at least 300 on the fixture clock after the strengthening.
  EXPECT_GE(a.Now() - before, 300);
  EXPECT_EQ(a.Lines({"[装备]"}), (std::vector<std::string>{"[装备]强化->Lv.3", "[装备]强化成功!"}));
  EXPECT_EQ(a.S().items[2].strengthen_level, 3);
  const auto& drawn = a.f.t.ui.refreshes;
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), platform::Panel::StrengthenList), 1);
}

TEST(StrengthenStep, UnansweredOrWithoutAPieceItEndsWithoutARedraw) {
  // Position 3 is asked and gets no answer; position 44 holds no item, so nothing is sent.
  for (const int32_t pos : {3, 44}) {
    SCOPED_TRACE(pos);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Silence("Equipment.Strengthen");
    EXPECT_FALSE(StrengthenStep(a.S(), pos, 1));
    EXPECT_EQ(a.Count("Equipment.Strengthen"), pos == 3 ? 1u : 0u);
    const auto& drawn = a.f.t.ui.refreshes;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), platform::Panel::StrengthenList), 0);
    EXPECT_EQ(a.S().items[1].strengthen_level, 9);
  }
}

}  // namespace
}  // namespace growth
