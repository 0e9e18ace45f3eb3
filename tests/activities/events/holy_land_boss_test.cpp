/*
 * Tests the holy-land boss helpers: the seeded random choice among bosses close in health to the
 * healthiest, the spread derived from boss units and fight power, and the fixed map points per
 * boss index.
 */
#include "activities/events/holy_land_boss.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"

namespace events {
namespace {

using activities::testing::Json;

// Builds a JSON array of index/health objects in the given order.
protocol::JsonValue Bosses(const std::vector<std::pair<int, int>>& index_health) {
  std::string list;
  for (const auto& [index, health] : index_health) {
    list += std::string(list.empty() ? "" : ",") + "{'index':" + std::to_string(index) +
            ",'health':" + std::to_string(health) + "}";
  }
  return Json("[" + list + "]");
}

TEST(HolyLandBoss, ADrawTakesEveryBossNearTheHealthiestAndNoOther) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> bosses;
    int preferred;
    int spread;
    std::set<int> chosen;  // each of these, and only these, over the draws
  };
  // Spread 50 keeps 950 because 1000 - 950 equals the spread, while spread 10 drops it. A
  // preferred index that is present wins outright whatever its health. Once it is missing, the
  // choice falls back to the healthiest rule, and 500 lies too far below 1000.
  const Case cases[] = {
      {"spread 100: all three", {{1, 1000}, {2, 950}, {3, 1000}}, 0, 100, {1, 2, 3}},
      {"spread 10: the two healthiest", {{1, 1000}, {2, 950}, {3, 1000}}, 0, 10, {1, 3}},
      {"spread 50 reaches exactly 950", {{1, 1000}, {2, 950}, {3, 1000}}, 0, 50, {1, 2, 3}},
      {"the preferred boss while it stands", {{1, 1000}, {2, 10}, {3, 1000}}, 2, 10, {2}},
      {"the preferred boss gone: the healthiest rule", {{1, 1000}, {3, 500}}, 2, 10, {1}},
      {"one boss", {{4, 7}}, 0, 100, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const protocol::JsonValue bosses = Bosses(c.bosses);
    std::set<int> chosen;
    // 200 seeded draws collect the indexes chosen; any index outside the expected set fails the
    // comparison.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      std::mt19937 random(seed);
      chosen.insert(ChooseHolyLandBoss(bosses, c.preferred, c.spread, random));
    }
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST(HolyLandBoss, TheSpreadComesFromTheBossAndAWeakPlayersFightPower) {
  struct Case {
    int units;
    int fight_power;
    int spread;
  };
  // The spread is the smaller of the positive inputs, e.g. 25 and 40 give 25. A non-positive input
  // is ignored, so 100 and -5 give 100, and 100 stands when neither is positive.
  const Case cases[] = {
      {0, 0, 100}, {25, 0, 25}, {0, 40, 40}, {25, 40, 25}, {100, 99, 99}, {100, -5, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HolyLandSpread(c.units, c.fight_power), c.spread)
        << c.units << " units, fight power " << c.fight_power;
  }
}

TEST(HolyLandBoss, TargetsAndThePositionAfterALostBattle) {
  EXPECT_EQ(HolyLandTarget(1), (HolyLandPoint{2670, 385}));
  EXPECT_EQ(HolyLandTarget(2), (HolyLandPoint{2412, 1500}));
  EXPECT_EQ(HolyLandTarget(3), (HolyLandPoint{998, 1500}));
  EXPECT_EQ(HolyLandTarget(4), (HolyLandPoint{998, 558}));
  // Only indexes 1 to 4 have targets.
  EXPECT_FALSE(HolyLandTarget(0).has_value());
  EXPECT_FALSE(HolyLandTarget(5).has_value());
  EXPECT_EQ(HolyLandPositionAfter(1), (HolyLandPoint{1350, 1100}));
  EXPECT_EQ(HolyLandPositionAfter(2), (HolyLandPoint{1820, 1110}));
  // Indexes 3 and 4 share one point after a lost battle.
  EXPECT_EQ(HolyLandPositionAfter(3), (HolyLandPoint{1396, 797}));
  EXPECT_EQ(HolyLandPositionAfter(4), (HolyLandPoint{1396, 797}));
}

}  // namespace
}  // namespace events
