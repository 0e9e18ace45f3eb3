/*
 * Reads the program's shared game-data tables: an object of named tables, each keyed by row id
 * text, whose rows are arrays. Missing tables, rows or columns give empty results, and numeric
 * matches allow 1e-7 of slack.
 */
#include "engine/game_data_lookups.h"

#include <cmath>

#include "app/program_context.h"

namespace engine {

namespace {

protocol::JsonValue Table(std::string_view name) {
  return protocol::JsonGetMember(app::Program().data_tables.tables, name);
}

}  // namespace

void FindGameDataRows(std::string_view table_name, double value, int column,
                      protocol::JsonValue& rows) {
  const protocol::JsonValue table = Table(table_name);
  // A missing table is not an object, so nothing is appended.
  if (protocol::JsonGetType(table) != protocol::kJsonObject) return;
  for (const std::string& key : protocol::JsonMemberNames(table)) {
    const protocol::JsonValue row = protocol::JsonGetMember(table, key);
    const double cell = protocol::JsonAsDouble(protocol::JsonArrayElement(row, column));
    if (std::fabs(cell - value) > 1e-7) continue;
    protocol::JsonArrayAppend(rows, {row});
  }
}

protocol::JsonValue GameDataRow(std::string_view table, int64_t id) {
  return protocol::JsonGetMember(Table(table), std::to_string(id));
}

std::string GameDataRowText(std::string_view table, int64_t id, int column) {
  const protocol::JsonValue row = GameDataRow(table, id);
  // The column is checked against the row's length, so a missing row gives an empty string.
  if (column < 0 || column >= protocol::JsonArrayLength(row)) return {};
  return protocol::JsonAsText(protocol::JsonArrayElement(row, column));
}

bool FeatureUnlocked(const session::GameSession& session, std::string_view feature) {
  const protocol::JsonValue row = protocol::JsonGetMember(Table("FuncList"), feature);
  // The row needs an element 3; a missing or short row counts as locked.
  if (protocol::JsonArrayLength(row) < 4) return false;
  const double required = protocol::JsonAsDouble(protocol::JsonArrayElement(row, 3));
  // Example: with element 3 at 20, func_key 20 unlocks the feature and 19 does not.
  return static_cast<double>(session.player.func_key) - required >= -1e-7;
}

}  // namespace engine
