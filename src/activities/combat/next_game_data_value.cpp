/*
 * Walks a game-data table in order and reads the result column of the row right after the first
 * match.
 */
#include "activities/combat/next_game_data_value.h"

#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace combat {

int32_t NextGameDataValue(std::string_view table, int32_t value, int32_t match_column,
                          int32_t result_column) {
  bool matched = false;
  int32_t result = -1;
  handlers::ForEachGameDataRow(table, [&](const protocol::JsonValue& row) {
    // This row follows the first match, so its cell is read and the walk stops; later matches
    // never count.
    if (matched) {
      result = handlers::AsInt(protocol::JsonArrayElement(row, result_column));
      return true;
    }
    // A match on the last row is never followed by another row, so the result stays -1.
    matched = handlers::NumbersEqual(
        protocol::JsonAsDouble(protocol::JsonArrayElement(row, match_column)), value);
    return false;
  });
  return result;
}

}  // namespace combat
