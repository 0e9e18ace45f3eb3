#pragma once

#include <cstdint>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace combat {

// Lookups in the city-mission tables, each in the table's order, numbers equal within
// 1e-7. The row selections give a new array of the matching rows (empty when none).

// 0 out of the player's reach (a MissionList row before it lies past the opened key),
// 1 passed, 2 open and not yet passed.
int ClassifyMission(const session::GameSession& session, int32_t mission_id);
// The first mission of a town; 0 when it has none.
int32_t FindFirstMissionOfTown(int32_t town_id);
// The mission after this one in MissionList; 0 when it is the last or missing.
int32_t FindNextMission(int32_t mission_id);
// The maps of a mission (MissionMapList), with their sections in column 2.
protocol::JsonValue SelectMissionMaps(int32_t mission_id);
// The treasure of a map; 0 when it has none.
int32_t FindMapTreasure(int32_t map_id);
protocol::JsonValue SelectTreasureBoxes(int32_t treasure_id);
protocol::JsonValue SelectMapMiscItems(int32_t map_id);
protocol::JsonValue SelectMapEnemies(int32_t map_id);

// Whether the treasure state's key marks the box of this order (from 1) as taken: bit
// order - 1 of the 32-bit key. A bit beyond the key's width reads as not taken.
bool TreasureBoxTaken(int64_t key, int64_t order);

// How many enemies of a role one run of a mission fights, over all its maps.
int32_t CountMissionEnemies(int32_t mission_id, int32_t enemy_role_id);
// How many of an item one run of a mission counts for: the count beside it among the
// mission's three drops, 4 when it drops no such item, 0 when the mission has no row.
int32_t MissionDropsPerRun(int32_t mission_id, int32_t item_id);

}  // namespace combat
