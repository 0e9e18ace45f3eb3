#pragma once

#include <cstdint>

namespace combat {

// The battle id of a town's shadow-world fight of a kind (0 or 1), from the first
// GhostMissionEnemyList row naming both; 0 when none does.
int32_t FindGhostMissionBattle(int32_t town_id, int32_t kind);

}  // namespace combat
