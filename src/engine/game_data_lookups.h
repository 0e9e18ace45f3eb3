#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace engine {

// Appends to the array `rows` every row of the named game-data table whose element
// at `column` (from 0) equals `value` within 1e-7, in the table's row order. The
// rows are shared, not copied; rows already there stay.
void FindGameDataRows(std::string_view table, double value, int column, protocol::JsonValue& rows);

// The row of an id (decimal text key) of a game-data table; empty when missing.
protocol::JsonValue GameDataRow(std::string_view table, int64_t id);
// An element of that row as text; empty when missing.
std::string GameDataRowText(std::string_view table, int64_t id, int column);

// A feature of FuncList is unlocked when func_key reaches element 3 of its row.
bool FeatureUnlocked(const session::GameSession& session, std::string_view feature);

}  // namespace engine
