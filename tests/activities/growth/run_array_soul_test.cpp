/*
 * Drives RunArraySoul through SoulFixture: Arm opens the gates and scripts default answers, each
 * test may replace some of them with a later Answer or Sequence, then one pass runs and the
 * requests, their fields, the bag left behind and the log lines are checked. The cases expect one
 * bone unit per summon request taken from a chosen stack, souls below the kept quality refined
 * before summoning, a recount whenever the bag fills with low souls to clear, and an end on a
 * spent stack, three silent summons in a row or a closed link.
 */
#include "activities/growth/run_array_soul.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/soul_fixture.h"

namespace growth {
namespace {

using session::ItemEntry;
using testing::SoulFixture;

// Item id of the bone stacks a summon spends; the gate test replaces it with item 1551 to leave
// the bag with none.
constexpr int32_t kBone = 1495;

// `count` souls of quality 2 at places 0 up, then those given.
std::string Souls(int count, const std::string& more = "") {
  std::string list;
  // The comma is added only once the list holds an entry, so Souls(2) gives
  // {'array_souls':[{...'pos':0...},{...'pos':1...}]} and Souls(0, more) gives just the extra
  // entries.
  for (int pos = 0; pos < count; ++pos) {
    list += (list.empty() ? "" : ",") + std::string("{'array_soul_id':11,'pos':") +
            std::to_string(pos) + ",'level':1,'skill_id':0}";
  }
  if (!more.empty()) list += (list.empty() ? "" : ",") + more;
  return "{'array_souls':[" + list + "]}";
}

// Opens every gate the run checks: feature at 30, auto-summon on, the kept quality, a table giving
// soul 11 quality 2 and soul 12 quality 1, the given bag, `souls` kept souls and a refine that
// always answers.
void Arm(SoulFixture& a, int kept_quality, int souls, std::vector<ItemEntry> items) {
  a.SetFeature("阵印", 30);
  a.Setting("自动阵印召唤", true);
  session::SetSettingInt(a.S().settings, "阵印召唤品质", kept_quality);
  a.Table("ArraySoulList", "{'11':[11,'玄武印',0,2],'12':[12,'朱雀印',0,1]}");
  a.S().items = std::move(items);
  a.Answer("Array_soul.All_array_soul", Souls(souls));
  a.Answer("Array_soul.Refine", "{'is_lucky':0}");
}

TEST(RunArraySoul, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](SoulFixture& a) { a.S().state = 2; }},
      {"locked", [](SoulFixture& a) { a.SetFeature("阵印", 51); }},
      {"setting off", [](SoulFixture& a) { a.Setting("自动阵印召唤", false); }},
      {"no beast bone",
       [](SoulFixture& a) {
         // An empty entry and a stack of another item: the bag holds no bone.
         a.S().items = {ItemEntry{}, {1551, 8, 3, 0, 0}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 0, 0, {ItemEntry{}, {kBone, 8, 3, 0, 0}});
    a.Answer("Array_soul.General_call", "{'array_soul_id':11}");
    // Closed after Arm, which would otherwise set the feature, setting or bag back to open values.
    c.close(a);
    RunArraySoul(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// Each summon is expected to carry the first items entry's pos and a num of 1; 12 kept souls allow
// no summon and 10 allow two, and of stacks at 8 and 9 the one at 9 is spent and emptying it ends
// the run.
TEST(RunArraySoul, HowManyUnitsAreSpent) {
  struct Case {
    const char* name;
    int kept_quality;
    int souls;
    std::vector<ItemEntry> items;
    std::vector<int64_t> summoned_from;
    std::vector<ItemEntry> items_after;
  };
  const Case cases[] = {
      {"a full bag", 0, 12, {{kBone, 8, 3, 0, 0}}, {}, {{kBone, 8, 3, 0, 0}}},
      {"two places for a stack of 3", 0, 10, {{kBone, 8, 3, 0, 0}}, {8, 8}, {{kBone, 8, 1, 0, 0}}},
      {"a stack of 1 spent ends the run",
       0,
       0,
       {{kBone, 8, 5, 0, 0}, {kBone, 9, 1, 0, 0}},
       {9},
       {{kBone, 8, 5, 0, 0}}},
      {"a whole stack of 3", 0, 0, {{kBone, 8, 3, 0, 0}}, {8, 8, 8}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.kept_quality, c.souls, c.items);
    a.Answer("Array_soul.General_call", "{'array_soul_id':11}");
    RunArraySoul(a.s);
    // A single count even where the bag fills with a unit left: with kept quality 0 nothing is
    // below it, and no recount is expected.
    EXPECT_EQ(a.Count("Array_soul.All_array_soul"), 1u);
    std::vector<int64_t> from;
    for (const protocol::JsonValue& call : a.All("Array_soul.General_call")) {
      const protocol::JsonValue unit =
          protocol::JsonArrayElement(protocol::JsonGetMember(call, "items"), 0);
      from.push_back(protocol::JsonMemberInt(unit, "pos"));
      EXPECT_EQ(protocol::JsonMemberInt(unit, "num"), 1);
    }
    EXPECT_EQ(from, c.summoned_from);
    // Only spent units leave the bag, and a stack spent to zero is removed from the list.
    EXPECT_EQ(a.S().items, c.items_after);
  }
}

// With kept quality 2 only the quality-1 soul at place 3 is refined, before the summon; the
// quality-1 soul at place 12 and the quality-2 soul at place 4 stay.
TEST(RunArraySoul, RefinesBagSoulsBelowTheKeptQualityAndLogs) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2, 0, {{kBone, 8, 1, 0, 0}});
  a.Answer("Array_soul.All_array_soul",
           Souls(0,
                 "{'array_soul_id':12,'pos':3,'level':1,'skill_id':0},{'array_soul_id':12,"
                 "'pos':12,'level':1,'skill_id':0},{'array_soul_id':11,'pos':4,'level':1,"
                 "'skill_id':0}"));
  a.Answer("Array_soul.General_call", "{'array_soul_id':12}");
  RunArraySoul(a.s);
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Array_soul.All_array_soul", "Array_soul.Refine",
                                      "Array_soul.General_call"}));
  EXPECT_EQ(a.Values("Array_soul.Refine", "pos"), std::vector<int64_t>{3});
  // The refined soul's name from the table, then the summon, then the name of soul 12 that the
  // summon answer reports.
  EXPECT_EQ(a.Lines({"[阵印召唤]"}),
            (std::vector<std::string>{"[阵印召唤]分解阵印：朱雀印", "[阵印召唤]兽骨召唤",
                                      "[阵印召唤]获得：朱雀印"}));
}

// The stack is tracked by place: the pushed list shifts the stack at 30 from index 1 to 2, yet all
// three units are expected from place 30 and the stack at 10 stays whole.
TEST(RunArraySoul, TheStackIsFoundAgainByItsPlaceWhenTheListChanges) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 0, 0, {{kBone, 10, 2, 0, 0}, {kBone, 30, 3, 0, 0}});
  // The bag's answer during the first summon puts an item in front of both stacks.
  auto calls = std::make_shared<int>(0);
  a.f.game.On("Array_soul.General_call", [calls](testing::FakeGameServer& g,
                                                 const testing::ReceivedRequest& r) {
    // The counter is shared by every copy of the handler, so only the first summon pushes a list;
    // every summon is still answered.
    if (++*calls == 1) {
      g.Push("Item.Get_all_items",
             "{'items':[{'item_id':777,'pos':6,'num':1,'strengthen_level':0,"
             "'is_private':0},{'item_id':1495,'pos':10,'num':2,'strengthen_level':0,"
             "'is_private':0},{'item_id':1495,'pos':30,'num':3,'strengthen_level':0,"
             "'is_private':0}],'unlock_bag_pos':60,'unlock_storage_pos':80}");
    }
    g.SendToClient(r.client, g.Frame("Array_soul.General_call", "{'array_soul_id':11}"));
  });
  RunArraySoul(a.s);
  std::vector<int64_t> from;
  for (const protocol::JsonValue& call : a.All("Array_soul.General_call")) {
    from.push_back(protocol::JsonMemberInt(
        protocol::JsonArrayElement(protocol::JsonGetMember(call, "items"), 0), "pos"));
  }
  EXPECT_EQ(from, (std::vector<int64_t>{30, 30, 30}));
  // The pushed list still shows 3 at place 30, yet the stack is gone after three summons, so each
  // answered summon is counted down from the list then held.
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{{777, 6, 1, 0, 0}, {kBone, 10, 2, 0, 0}}));
}

TEST(RunArraySoul, ABagFilledMidStackIsRefinedAndTheStackGoesOn) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2, 0, {{kBone, 8, 5, 0, 0}});
  // Eleven kept souls: the first summon fills the bag. The count after it finds two souls
  // below the kept quality, which make room for two more; the next count finds none.
  const std::string low =
      "{'array_soul_id':12,'pos':10,'level':1,'skill_id':0},"
      "{'array_soul_id':12,'pos':11,'level':1,'skill_id':0}";
  a.Sequence("Array_soul.All_array_soul", {Souls(11), Souls(10, low), Souls(12)});
  a.Answer("Array_soul.General_call", "{'array_soul_id':12}");
  RunArraySoul(a.s);
  // Each recount follows a summon that fills the bag; the two refines come before the two summons
  // that refill it.
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Array_soul.All_array_soul", "Array_soul.General_call",
                                      "Array_soul.All_array_soul", "Array_soul.Refine",
                                      "Array_soul.Refine", "Array_soul.General_call",
                                      "Array_soul.General_call", "Array_soul.All_array_soul"}));
  EXPECT_EQ(a.Values("Array_soul.Refine", "pos"), (std::vector<int64_t>{10, 11}));
  // Five units less three: one before the first recount and two after it.
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{{kBone, 8, 2, 0, 0}}));
}

// Only the answered summon takes a unit from the 50; the three silent ones that follow end the
// run, four requests in all.
TEST(RunArraySoul, ThreeUnansweredSummonsInARowEndTheRun) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 0, 0, {{kBone, 8, 50, 0, 0}});
  // The first is answered, then the server is silent.
  a.Sequence("Array_soul.General_call", {"{'array_soul_id':11}"});
  RunArraySoul(a.s);
  EXPECT_EQ(a.Count("Array_soul.General_call"), 4u);
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{{kBone, 8, 49, 0, 0}}));
}

// Closed at the second summon: no third is sent, and the three lines match the summon and gain
// lines of the first summon plus the summon line of the second.
TEST(RunArraySoul, ALinkClosedMidRunEndsItQuietly) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 0, 0, {{kBone, 8, 5, 0, 0}});
  a.Sequence("Array_soul.General_call", {"{'array_soul_id':11}"});
  a.CloseAt("Array_soul.General_call", 2);
  RunArraySoul(a.s);
  EXPECT_EQ(a.Count("Array_soul.General_call"), 2u);
  EXPECT_EQ(a.Lines({"[阵印召唤]"}).size(), 3u);
}

}  // namespace
}  // namespace growth
