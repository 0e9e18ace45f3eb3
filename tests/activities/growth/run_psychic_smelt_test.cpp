/*
 * Tests RunPsychicSmelt through SoulFixture. Arm opens the feature and setting, sets a 60-place
 * bag, loads the given stacks and answers the price request. A run asks Ghost.Psychic_price once,
 * then sends one Ghost.General_call_psychic per unit of the first kIron stack, logging each. A
 * closed gate sends nothing, and an unanswered smelt, a full bag or a closed link ends the run
 * early.
 */
#include "activities/growth/run_psychic_smelt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/soul_fixture.h"

namespace growth {
namespace {

using session::ItemEntry;
using testing::SoulFixture;

// The item the run smelts; a stack of 1495 alone counts as no iron.
constexpr int32_t kIron = 1551;

void Arm(SoulFixture& a, std::vector<ItemEntry> items) {
  a.SetFeature("熔炼炉", 30);
  a.Setting("自动玄铁熔炼", true);
  a.S().player.bag_size = 60;
  a.S().items = std::move(items);
  a.Answer("Ghost.Psychic_price", "{}");
}

TEST(RunPsychicSmelt, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](SoulFixture& a) { a.S().state = 2; }},
      {"locked", [](SoulFixture& a) { a.SetFeature("熔炼炉", 51); }},
      {"setting off", [](SoulFixture& a) { a.Setting("自动玄铁熔炼", false); }},
      {"no psychic iron",
       [](SoulFixture& a) {
         a.S().items = {{1495, 8, 3, 0, 0}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, {{kIron, 8, 3, 0, 0}});
    a.Answer("Ghost.General_call_psychic", "{}");
    c.close(a);
    RunPsychicSmelt(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

// Three units at 8 give three smelts at item_pos 8; the emptied stack is removed and the stack at
// 9 is left for another run.
TEST(RunPsychicSmelt, OnePriceThenEveryUnitOfTheFirstStack) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, {{kIron, 8, 3, 0, 0}, {kIron, 9, 2, 0, 0}});
  a.Answer("Ghost.General_call_psychic", "{}");
  RunPsychicSmelt(a.s);
  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Ghost.Psychic_price", "Ghost.General_call_psychic",
                                      "Ghost.General_call_psychic", "Ghost.General_call_psychic"}));
  EXPECT_EQ(a.Values("Ghost.General_call_psychic", "item_pos"), (std::vector<int64_t>{8, 8, 8}));
  EXPECT_EQ(a.Lines({"[熔炼炉]"}), std::vector<std::string>(3, "[熔炼炉]精金玄铁熔炼"));
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{{kIron, 9, 2, 0, 0}}));
}

TEST(RunPsychicSmelt, WhatEndsARunEarly) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> play;
    size_t smelts;
    std::vector<std::string> lines;
  };
  // The iron stack and 50 single items at 7 to 56 are more than a bag of 40 holds, so after the
  // first smelt the run logs the full bag and stops.
  std::vector<ItemEntry> crowded = {{kIron, 6, 3, 0, 0}};
  for (int32_t pos = 7; pos <= 56; ++pos) crowded.push_back({999, pos, 1, 0, 0});
  const Case cases[] = {
      {"unanswered", [](SoulFixture&) {}, 1, {"[熔炼炉]精金玄铁熔炼"}},
      {"a full bag",
       [crowded](SoulFixture& a) {
         a.S().items = crowded;
         a.S().player.bag_size = 40;
         a.Answer("Ghost.General_call_psychic", "{}");
       },
       1,
       {"[熔炼炉]精金玄铁熔炼", "[熔炼炉]无多余背包空间"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, {{kIron, 6, 3, 0, 0}});
    c.play(a);
    RunPsychicSmelt(a.s);
    EXPECT_EQ(a.Count("Ghost.General_call_psychic"), c.smelts);
    EXPECT_EQ(a.Lines({"[熔炼炉]"}), c.lines);
    // The stack keeps its old count.
    EXPECT_EQ(a.S().items.front(), (ItemEntry{kIron, 6, 3, 0, 0}));
  }
}

// Closing the link at the first smelt leaves the stack whole.
TEST(RunPsychicSmelt, ALinkClosedMidRunEndsItQuietly) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, {{kIron, 8, 3, 0, 0}});
  a.f.game.On(
      "Ghost.General_call_psychic",
      [](testing::FakeGameServer& g, const testing::ReceivedRequest&) { g.CloseClients(); });
  RunPsychicSmelt(a.s);
  EXPECT_EQ(a.Count("Ghost.General_call_psychic"), 1u);
  EXPECT_EQ(a.S().items, (std::vector<ItemEntry>{{kIron, 8, 3, 0, 0}}));
}

}  // namespace
}  // namespace growth
