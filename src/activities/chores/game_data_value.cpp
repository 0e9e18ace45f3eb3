/*
 * Looks up one table cell through FindGameDataRow, giving -1 when no row matched and otherwise the
 * result column's cell read by AsInt.
 */
#include "activities/chores/game_data_value.h"

#include <optional>

#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace chores {

int32_t FindGameDataValue(std::string_view table, int32_t value, int32_t match_column,
                          int32_t result_column) {
  const std::optional<protocol::JsonValue> row =
      handlers::FindGameDataRow(table, value, match_column);
  if (!row) return -1;
  return handlers::AsInt(protocol::JsonArrayElement(*row, result_column));
}

}  // namespace chores
