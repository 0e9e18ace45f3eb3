#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "protocol/json_value.h"

namespace events {

struct HolyLandPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const HolyLandPoint&) const = default;
};

// Where the character is sent before attacking a boss (index 1 to 4); none for any
// other index.
std::optional<HolyLandPoint> HolyLandTarget(int32_t index);

// Where the character stands after a battle against boss `index` that its defenders
// won: the point of the next boss in the cycle 1, 2, 3.
HolyLandPoint HolyLandPositionAfter(int32_t index);

// How far below the healthiest boss another may stand and still be picked: the
// block's spread (100 when below 1), lowered to a fight power above 0 that is smaller.
int32_t HolyLandSpread(int32_t health_units, int32_t fight_power);

// The boss to attack among the standing `enemies` (objects with index and health):
// the preferred index (1 to 3, 0 none) while it stands, else one drawn evenly from
// those within `spread` of the greatest health (the earliest on a tie is the
// healthiest). The first standing boss's index when none qualifies.
int32_t ChooseHolyLandBoss(const protocol::JsonValue& enemies, int32_t preferred, int32_t spread,
                           std::mt19937& random);

}  // namespace events
