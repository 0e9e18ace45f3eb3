/*
 * Answers city-mission questions from the game-data tables through single-row lookups, row
 * selections into fresh arrays, and walks over MissionList in its order. Most lookups match a
 * value in column 1 and read column 0 of the row found.
 */
#include "activities/combat/mission_lookups.h"

#include <cstdlib>
#include <string>

#include "app/program_context.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace combat {

namespace {

// Tolerance for comparing a row's key column against the player's opened and passed keys.
constexpr double kSlack = 1e-7;
// What MissionDropsPerRun returns when none of the mission's three drops is the item.
constexpr int32_t kUnlistedDrops = 4;

double Cell(const protocol::JsonValue& row, int column) {
  return protocol::JsonAsDouble(protocol::JsonArrayElement(row, column));
}

int32_t IntCell(const protocol::JsonValue& row, int column) {
  return handlers::AsInt(protocol::JsonArrayElement(row, column));
}

protocol::JsonValue Select(std::string_view table, double value, int column) {
  protocol::JsonValue rows = handlers::EmptyArray();
  engine::FindGameDataRows(table, value, column, rows);
  return rows;
}

int32_t FirstColumn0(std::string_view table, double value, int column) {
  const auto row = handlers::FindGameDataRow(table, value, column);
  return row ? IntCell(*row, 0) : 0;
}

}  // namespace

int ClassifyMission(const session::GameSession& s, int32_t mission_id) {
  int result = 0;
  handlers::ForEachGameDataRow("MissionList", [&](const protocol::JsonValue& row) {
    // A row past the opened key stops the walk with 0, so later rows are never reached, even the
    // asked mission's own.
    if (Cell(row, 2) - s.player.mission_opened_key > kSlack) return true;
    if (!handlers::NumbersEqual(Cell(row, 0), mission_id)) return false;
    // Key column against the passed-max key. With passed-max 5, a row key of 6 gives 2 and a row
    // key of 5 gives 1.
    result = Cell(row, 2) - s.player.mission_passed_max_key > kSlack ? 2 : 1;
    return true;
  });
  return result;
}

int32_t FindFirstMissionOfTown(int32_t town_id) { return FirstColumn0("MissionList", town_id, 1); }

int32_t FindNextMission(int32_t mission_id) {
  const protocol::JsonValue table =
      protocol::JsonGetMember(app::Program().data_tables.tables, "MissionList");
  bool found = false;
  // Member names are mission ids as text in the table's order; the id after the matched one is
  // returned.
  for (const std::string& key : protocol::JsonMemberNames(table)) {
    // A name that is not a number reads as 0.
    const auto id = static_cast<int32_t>(std::strtol(key.c_str(), nullptr, 10));
    if (found) return id;
    found = id == mission_id;
  }
  return 0;
}

protocol::JsonValue SelectMissionMaps(int32_t mission_id) {
  return Select("MissionMapList", mission_id, 1);
}

int32_t FindMapTreasure(int32_t map_id) { return FirstColumn0("MissionTreasureList", map_id, 1); }

protocol::JsonValue SelectTreasureBoxes(int32_t treasure_id) {
  return Select("MissionTreasureBoxList", treasure_id, 1);
}

protocol::JsonValue SelectMapMiscItems(int32_t map_id) {
  return Select("MissionMapMiscList", map_id, 1);
}

protocol::JsonValue SelectMapEnemies(int32_t map_id) {
  return Select("MissionEnemyList", map_id, 1);
}

bool TreasureBoxTaken(int64_t key, int64_t order) {
  // Order 1 is bit 0, so key 5 (binary 101) marks orders 1 and 3 as taken.
  const int64_t bit = order - 1;
  if (bit < 0 || bit >= 32) return false;
  // The cast keeps only the key's low 32 bits.
  return ((static_cast<uint32_t>(key) >> bit) & 1u) != 0;
}

int32_t CountMissionEnemies(int32_t mission_id, int32_t enemy_role_id) {
  int32_t count = 0;
  const protocol::JsonValue maps = SelectMissionMaps(mission_id);
  const int n = protocol::JsonArrayLength(maps);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue enemies =
        SelectMapEnemies(IntCell(protocol::JsonArrayElement(maps, i), 0));
    const int m = protocol::JsonArrayLength(enemies);
    for (int j = 0; j < m; ++j) {
      // Column 4 of an enemy row is compared with the role.
      if (handlers::NumbersEqual(Cell(protocol::JsonArrayElement(enemies, j), 4), enemy_role_id)) {
        ++count;
      }
    }
  }
  return count;
}

int32_t MissionDropsPerRun(int32_t mission_id, int32_t item_id) {
  const auto row = handlers::FindGameDataRow("MissionList", mission_id, 0);
  if (!row) return 0;
  // Item ids sit in columns 12, 15 and 18, each with its count two columns on, so a match at
  // column 15 reads column 17.
  for (int column : {12, 15, 18}) {
    if (handlers::NumbersEqual(Cell(*row, column), item_id)) return IntCell(*row, column + 2);
  }
  return kUnlistedDrops;
}

}  // namespace combat
