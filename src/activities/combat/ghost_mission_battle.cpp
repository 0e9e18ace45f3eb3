/*
 * Scans GhostMissionEnemyList in table order and returns column 0 of the first row whose column 2
 * matches the town and column 3 the kind.
 */
#include "activities/combat/ghost_mission_battle.h"

#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace combat {

int32_t FindGhostMissionBattle(int32_t town_id, int32_t kind) {
  int32_t battle = 0;
  handlers::ForEachGameDataRow("GhostMissionEnemyList", [&](const protocol::JsonValue& row) {
    const auto cell = [&row](int n) {
      return protocol::JsonAsDouble(protocol::JsonArrayElement(row, n));
    };
    if (!handlers::NumbersEqual(cell(2), town_id) || !handlers::NumbersEqual(cell(3), kind)) {
      // False moves on to the next row, and true stops the scan.
      return false;
    }
    battle = handlers::AsInt(protocol::JsonArrayElement(row, 0));
    return true;
  });
  return battle;
}

}  // namespace combat
