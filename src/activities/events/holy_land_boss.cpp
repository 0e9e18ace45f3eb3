/*
 * Pure helpers for the holy-land defence: fixed map points per boss index, the health spread
 * allowed when picking a target, and the choice of target from a JSON enemy list. Only
 * ChooseHolyLandBoss draws on outside state, the random engine the caller passes in, so a caller
 * can seed it to get repeatable picks.
 */
#include "activities/events/holy_land_boss.h"

#include <vector>

namespace events {

namespace {

// Tolerance for comparing real health values; differences within it count as equal.
constexpr double kSlack = 1e-7;
constexpr int32_t kDefaultSpread = 100;

}  // namespace

std::optional<HolyLandPoint> HolyLandTarget(int32_t index) {
  switch (index) {
    case 1:
      return HolyLandPoint{2670, 385};
    case 2:
      return HolyLandPoint{2412, 1500};
    case 3:
      return HolyLandPoint{998, 1500};
    case 4:
      return HolyLandPoint{998, 558};
    default:
      return std::nullopt;
  }
}

HolyLandPoint HolyLandPositionAfter(int32_t index) {
  switch (index) {
    case 1:
      return {1350, 1100};
    case 2:
      return {1820, 1110};
    default:
      // Every index other than 1 and 2 lands here, including 3 and out-of-range indices.
      return {1396, 797};
  }
}

int32_t HolyLandSpread(int32_t health_units, int32_t fight_power) {
  const int32_t spread = health_units < 1 ? kDefaultSpread : health_units;
  // Example: health_units 0 becomes 100; fight_power 40 then gives 40, 150 keeps 100, and a power
  // of 0 or below is ignored.
  return fight_power > 0 && fight_power < spread ? fight_power : spread;
}

int32_t ChooseHolyLandBoss(const protocol::JsonValue& enemies, int32_t preferred, int32_t spread,
                           std::mt19937& random) {
  const int n = protocol::JsonArrayLength(enemies);
  if (n == 0) return 0;
  const auto entry = [&enemies](int i) { return protocol::JsonArrayElement(enemies, i); };
  if (preferred > 0) {
    for (int i = 0; i < n; ++i) {
      if (protocol::JsonMemberInt(entry(i), "index") == preferred) return preferred;
    }
  }
  double max = 0;
  for (int i = 0; i < n; ++i) {
    const double health = protocol::JsonMemberDouble(entry(i), "health");
    // Only a health above max by more than kSlack replaces it, so the earliest of near-equal
    // healths sets it; max starts at 0.
    if (health - max > kSlack) max = health;
  }
  std::vector<int32_t> near;
  for (int i = 0; i < n; ++i) {
    const double health = protocol::JsonMemberDouble(entry(i), "health");
    // Example: max 500 and spread 100: health 400 qualifies (500-400-100 = 0), 399 does not.
    if (max - health - spread <= kSlack) near.push_back(protocol::JsonMemberInt(entry(i), "index"));
  }
  if (near.empty()) return protocol::JsonMemberInt(entry(0), "index");
  // near holds at least one index here, so the range 0..size-1 is valid and each qualifier is
  // equally likely.
  std::uniform_int_distribution<size_t> pick(0, near.size() - 1);
  return near[pick(random)];
}

}  // namespace events
