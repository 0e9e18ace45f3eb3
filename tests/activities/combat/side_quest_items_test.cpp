/*
 * Tests the side-quest item routines against the fake game server. TurnInSideQuest hands stacks in
 * for a quest and keeps the bag in step with item changes the server pushes. MakeQuestItem sends
 * one making request sized by the scarcest material. StrengthenQuestItem raises the highest piece
 * of a quest's item type, handing it in first when it already meets the target. Each case builds a
 * fresh SideQuestFixture, fills the bag, and checks the return value, the requests sent and the
 * bag afterwards.
 */
#include "activities/combat/side_quest_items.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "activities/combat/side_quest_fixture.h"

namespace combat {
namespace {

using testing::SideQuestFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

using Items = std::vector<std::pair<int64_t, int64_t>>;

// 收集草药 wants 10 of item 9001; 打造铁剑 6 of item 9100; 强化护甲 an item of type 2 at
// level 5.
void Arm(SideQuestFixture& a) {
  // 2003 and 2004 ask for items by id, 2005 for an item type at a level, and 2007 has kind 5,
  // which TurnInSideQuest answers with 0 below.
  a.Quests({{.id = 2003, .name = "收集草药", .kind = 3, .mission = 102, .item = 9001, .target = 10},
            {.id = 2004, .name = "打造铁剑", .kind = 4, .item = 9100, .target = 6},
            {.id = 2005, .name = "强化护甲", .kind = 6, .item_type = 2, .target = 5},
            {.id = 2007, .name = "修炼", .kind = 5, .target = 1}});
  // An empty answer lets the hand-in succeed; tests that skip Arm leave the request unanswered.
  a.Answer("Side_quest.Receive_award", "{}");
}

TEST(TurnInSideQuest, StacksAreHandedInInListOrderUntilTheTargetIsMet) {
  struct Case {
    const char* name;
    std::vector<session::ItemEntry> bag;
    Items sent;
    int32_t held;
    std::vector<session::ItemEntry> after;
  };
  const session::ItemEntry other{9300, 6, 50, 0, 0};
  // In the first case, 4 + 3 from positions 7 and 9 leave 3 to take from the stack of 5 at 12,
  // which keeps 2. The emptied stacks leave the bag, and the unrelated item at 6 stays. held
  // reports all of item 9001 in the bag (12, 15 or 7), whether or not anything went in. With only
  // 7 nothing is sent and 0 is returned.
  const Case cases[] = {
      {"4, 3 and 5 for 10",
       {other, {9001, 7, 4, 0, 0}, {9001, 9, 3, 0, 0}, {9001, 12, 5, 0, 0}},
       {{7, 4}, {9, 3}, {12, 3}},
       12,
       {other, {9001, 12, 2, 0, 0}}},
      {"one of 15", {{9001, 8, 15, 0, 0}}, {{8, 10}}, 15, {{9001, 8, 5, 0, 0}}},
      {"7 in all",
       {{9001, 7, 4, 0, 0}, {9001, 9, 3, 0, 0}},
       {},
       7,
       {{9001, 7, 4, 0, 0}, {9001, 9, 3, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().items = c.bag;
    int32_t held = -1;
    // 1 only when a request went in and was answered.
    EXPECT_EQ(TurnInSideQuest(a.S(), 2003, held), c.sent.empty() ? 0 : 1);
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(a.ItemsSent("Side_quest.Receive_award"),
              c.sent.empty() ? std::vector<Items>{} : std::vector<Items>{c.sent});
    EXPECT_EQ(a.S().items, c.after);
    // The log line appears only for a hand-in, naming the quest.
    EXPECT_EQ(a.Lines({"[支线任务]"}),
              c.sent.empty() ? std::vector<std::string>{}
                             : std::vector<std::string>{"[支线任务]完成任务：收集草药"});
  }
}

TEST(TurnInSideQuest, AnUnansweredHandInLeavesTheBag) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  a.Quests({{.id = 2003, .name = "收集草药", .kind = 3, .item = 9001, .target = 10}});
  const std::vector<session::ItemEntry> bag = {{9001, 8, 15, 0, 0}};
  a.S().items = bag;
  int32_t held = 0;
  // Without Arm the request goes out once but gets no answer, so the call returns 0 and the bag
  // keeps all 15.
  EXPECT_EQ(TurnInSideQuest(a.S(), 2003, held), 0);
  EXPECT_EQ(a.Count("Side_quest.Receive_award"), 1u);
  EXPECT_EQ(a.S().items, bag);
}

TEST(TurnInSideQuest, AnItemChangePushedDuringTheHandInSurvives) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().items = {{9001, 7, 4, 0, 0}, {9001, 9, 3, 0, 0}, {9001, 12, 5, 0, 0}};
  // The push arrives before the empty answer, so the routine has to keep it rather than overwrite
  // the bag with its own tally.
  a.f.game.On("Side_quest.Receive_award", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Item_change",
           "{'items':[{'pos':12,'item_id':9001,'add_num':2,'strengthen_level':0,'is_private':0},"
           "{'pos':20,'item_id':9300,'add_num':1,'strengthen_level':0,'is_private':0}]}");
  });
  int32_t held = 0;

  EXPECT_EQ(TurnInSideQuest(a.S(), 2003, held), 1);

  // 5 + 2 pushed - 3 handed in.
  EXPECT_EQ(a.S().items,
            (std::vector<session::ItemEntry>{{9001, 12, 4, 0, 0}, {9300, 20, 1, 0, 0}}));
}

// The server reports what the hand-in used with its own Item_change before it answers.
TEST(TurnInSideQuest, TheUseThatTheServerPushesDuringTheHandInComesOffOnce) {
  struct Case {
    const char* name;
    std::vector<session::ItemEntry> bag;
    std::vector<std::pair<int, int>> pushed;  // place, change
    std::vector<session::ItemEntry> after;
  };
  const session::ItemEntry other{9300, 6, 50, 0, 0};
  // The pushes mirror the hand-in exactly, so each count falls by the handed amount once, not
  // twice, and the results match the no-push case. With 10 of 10 the stack at 8 stays in the bag
  // at count 0.
  const Case cases[] = {
      {"4, 3 and 5 for 10",
       {other, {9001, 7, 4, 0, 0}, {9001, 9, 3, 0, 0}, {9001, 12, 5, 0, 0}},
       {{7, -4}, {9, -3}, {12, -3}},
       {other, {9001, 12, 2, 0, 0}}},
      {"one of 15", {{9001, 8, 15, 0, 0}}, {{8, -10}}, {{9001, 8, 5, 0, 0}}},
      {"10 of 10", {{9001, 8, 10, 0, 0}}, {{8, -10}}, {{9001, 8, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().items = c.bag;
    std::string changes;
    for (const auto& [pos, change] : c.pushed) {
      changes += std::string(changes.empty() ? "" : ",") + "{'pos':" + std::to_string(pos) +
                 ",'item_id':9001,'add_num':" + std::to_string(change) +
                 ",'strengthen_level':0,'is_private':0}";
    }
    // Each iteration registers a handler on its own fresh fixture, pushing all of that case's
    // negative changes as one Item_change.
    a.f.game.On("Side_quest.Receive_award", [changes](FakeGameServer& g, const ReceivedRequest&) {
      g.Push("Notify.Item_change", "{'items':[" + changes + "]}");
    });
    int32_t held = 0;

    EXPECT_EQ(TurnInSideQuest(a.S(), 2003, held), 1);

    EXPECT_EQ(a.S().items, c.after);
  }
}

TEST(TurnInSideQuest, AStrengthenedItemGoesInWithTheTargetAsItsNumber) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Only 9200 is of the quest's type. Of its two pieces, the one at level 5 meets the target 5, so
  // position 32 goes in with num 5, the target, not its stack count of 1; the piece at 30, level
  // 4, falls short.
  a.S().items = {{9200, 30, 1, 4, 0}, {9300, 31, 1, 9, 0}, {9200, 32, 1, 5, 0}};
  int32_t held = -1;
  EXPECT_EQ(TurnInSideQuest(a.S(), 2005, held), 1);
  EXPECT_EQ(a.ItemsSent("Side_quest.Receive_award"), (std::vector<Items>{{{32, 5}}}));
  // A type-based quest leaves held as it was.
  EXPECT_EQ(held, -1);
  // Any other kind hands nothing in.
  EXPECT_EQ(TurnInSideQuest(a.S(), 2007, held), 0);
  // 2999 is not in SideQuestList, so nothing is sent for it either.
  EXPECT_EQ(TurnInSideQuest(a.S(), 2999, held), 0);
  EXPECT_EQ(a.Count("Side_quest.Receive_award"), 1u);
}

TEST(MakeQuestItem, TheMakeCountIsTheLeastThatEveryMaterialAllows) {
  struct Case {
    const char* name;
    std::string recipe;
    int32_t count;
    int64_t made;
    int64_t per_material;
  };
  // Column 1 is the made item 9100, then five (material, count) pairs from column 3, each needing
  // 2 here.
  const std::string five = "[1,9100,0,8001,2,8002,2,8003,2,8004,2,8005,2,0,0]";
  // Taking the largest stack of each material over 2 gives 40/2 = 20, 9/2 = 4 (the stack of 3 is
  // ignored) and 50 for the rest, so 4 is the most. Asking 6 or no limit still makes 4, and asking
  // 1 makes 1. per_material is made times 2, e.g. 4 x 2 = 8. A recipe with only three pairs, or
  // one shorter than 15 columns, sends nothing.
  const Case cases[] = {
      {"40, 9, 100, 100, 100 at 2 each, 6 asked", five, 6, 4, 8},
      {"no limit asked: at most 10", five, 0, 4, 8},
      {"one asked", five, 1, 1, 2},
      {"three pairs", "[1,9100,0,8001,2,8002,2,8003,2,0,0,0,0,0,0]", 6, 0, 0},
      {"fewer than 15 columns", "[1,9100,0,8001,2,8002,2,8003,2,8004,2,8005,2]", 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    a.Table("ItemMakingList", "{'1':" + c.recipe + "}");
    a.Answer("Equipment.Making", "{}");
    // The largest stack of each material counts.
    a.S().items = {{8001, 6, 40, 0, 0},  {8002, 7, 9, 0, 0},    {8002, 8, 3, 0, 0},
                   {8003, 9, 100, 0, 0}, {8004, 10, 100, 0, 0}, {8005, 11, 100, 0, 0}};
    EXPECT_EQ(MakeQuestItem(a.S(), 9100, c.count), c.made > 0 ? 1 : 0);
    if (c.made == 0) {
      // No request of any kind goes out when nothing can be made.
      EXPECT_TRUE(a.Requests().empty());
      continue;
    }
    const protocol::JsonValue sent = a.Last("Equipment.Making");
    EXPECT_EQ(protocol::JsonMemberInt(sent, "make_num"), c.made);
    EXPECT_EQ(protocol::JsonMemberInt(sent, "new_item_id"), 9100);
    EXPECT_EQ(protocol::JsonMemberInt(sent, "making_type"), 4);
    // Position 7, not 8, because each material is taken from its largest stack, listed in recipe
    // order.
    const Items want = {{6, c.per_material},
                        {7, c.per_material},
                        {9, c.per_material},
                        {10, c.per_material},
                        {11, c.per_material}};
    EXPECT_EQ(a.ItemsSent("Equipment.Making"), std::vector<Items>{want});
  }
}

TEST(StrengthenQuestItem, TheHighestPieceOfTheTypeRisesTowardTheQuestsValue) {
  struct Case {
    const char* name;
    std::vector<session::ItemEntry> bag;
    int64_t coins;
    int event;
    bool answered;
    int result;
    std::vector<int64_t> strengthened;
    int32_t level_after;
  };
  const Case cases[] = {
      // Level 2 to 3 with the super smith's two levels: 4 reaches the value 3.
      {"a +2 event", {{9200, 30, 1, 1, 0}, {9200, 31, 1, 2, 0}}, 5000, 3, true, 0, {31}, 4},
      {"one level a time", {{9200, 31, 1, 1, 0}}, 5000, 0, true, 0, {31, 31}, 3},
      {"the cost equal to the coins", {{9200, 31, 1, 2, 0}}, 1000, 0, true, 0, {}, 2},
      {"only a piece at level 0", {{9200, 31, 1, 0, 0}}, 5000, 0, true, 0, {}, 0},
      {"another type only", {{9300, 31, 1, 2, 0}}, 5000, 0, true, 0, {}, 2},
      {"unanswered", {{9200, 31, 1, 2, 0}}, 5000, 0, false, -1, {31}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Row '3' carries 1000 in column 3. With 1000 coins, the case named for an equal cost sends
    // nothing, while 5000 coins let two one-level steps from level 1 go through.
    a.Table("ItemStrengthenList",
            "{'2':[2,0,0,500,900],'3':[3,0,0,1000,2000],"
            "'4':[4,0,0,1500,3000]}");
    a.S().items = c.bag;
    a.S().player.coins = c.coins;
    // Unanswered, the single request yields -1 and the level stays 2.
    if (c.answered) {
      a.Answer("Equipment.Strengthen",
               "{'pos':31,'strengthen_level':0,'queue_id':1,'cool_time':0,'event':" +
                   std::to_string(c.event) + "}");
    }
    // The third argument, 3, is the value the piece rises toward. One-level steps stop at 3, while
    // an answer with event 3 adds two levels and ends at 4.
    EXPECT_EQ(StrengthenQuestItem(a.S(), 2005, 3), c.result);
    EXPECT_EQ(a.Values("Equipment.Strengthen", "pos"), c.strengthened);
    // items.back() is the piece at position 31 in every case.
    EXPECT_EQ(a.S().items.back().strengthen_level, c.level_after);
    // Levels 3 and 4 stay below the quest target of 5, so nothing is handed in.
    EXPECT_EQ(a.Count("Side_quest.Receive_award"), 0u);
  }
}

TEST(StrengthenQuestItem, APieceAtTheTargetIsHandedInFirst) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Level 7 already meets the target 5, so the hand-in is the only request and no strengthen
  // request is sent.
  a.S().items = {{9200, 31, 1, 7, 0}};
  EXPECT_EQ(StrengthenQuestItem(a.S(), 2005, 3), 1);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Side_quest.Receive_award"});
}

}  // namespace
}  // namespace combat
