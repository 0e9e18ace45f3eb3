#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/json_value.h"

namespace handlers {

// Lookups in the game's static tables (table name -> row id as decimal text ->
// array of columns counted from 0).

// The row of an id, empty when the table or the row is missing.
protocol::JsonValue GameDataRow(std::string_view table, int64_t id);
// A column of the row of an id as text; a missing table, row or column gives "0".
std::string GameDataText(std::string_view table, int64_t id, int column);
// The same column as a number; missing gives 0.
int32_t GameDataInt(std::string_view table, int64_t id, int column);
// The same as a whole 64-bit number: costs and prices compared with 64-bit coins or points.
int64_t GameDataInt64(std::string_view table, int64_t id, int column);

// The experience a role needs at a level, from RoleLevelList; 0 when no row matches.
int32_t ExpForLevel(int32_t role_id, int32_t level);

// Visits the rows of a table in the table's order until `visit` returns true.
void ForEachGameDataRow(std::string_view table,
                        const std::function<bool(const protocol::JsonValue&)>& visit);

// The first row, in the table's order, whose column `key_column` equals `key` as a
// number (within 1e-7; a missing cell reads 0); none when no row does.
std::optional<protocol::JsonValue> FindGameDataRow(std::string_view table, double key,
                                                   int key_column);

// Column `value_column` of that row; the empty text when none matches.
std::string FindGameDataText(std::string_view table, double key, int key_column, int value_column);

}  // namespace handlers
