#include "handlers/game_data_lookup.h"

#include <functional>

#include "app/program_context.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

protocol::JsonValue Table(std::string_view name) {
  return protocol::JsonGetMember(app::Program().data_tables.tables, name);
}

void ForEachRow(const protocol::JsonValue& table,
                const std::function<bool(const protocol::JsonValue&)>& visit) {
  if (protocol::JsonGetType(table) == protocol::kJsonArray) {
    const int n = protocol::JsonArrayLength(table);
    for (int i = 0; i < n; ++i) {
      if (visit(protocol::JsonArrayElement(table, i))) return;
    }
    return;
  }
  for (const std::string& key : protocol::JsonMemberNames(table)) {
    if (visit(protocol::JsonGetMember(table, key))) return;
  }
}

protocol::JsonValue Column(const protocol::JsonValue& row, int column) {
  return protocol::JsonArrayElement(row, column);
}

}  // namespace

protocol::JsonValue GameDataRow(std::string_view table, int64_t id) {
  return protocol::JsonGetMember(Table(table), std::to_string(id));
}

std::string GameDataText(std::string_view table, int64_t id, int column) {
  const protocol::JsonValue cell = Column(GameDataRow(table, id), column);
  if (protocol::JsonGetType(cell) == protocol::kJsonEmpty) return "0";
  return AsText(cell);
}

int32_t GameDataInt(std::string_view table, int64_t id, int column) {
  return AsInt(Column(GameDataRow(table, id), column));
}

int64_t GameDataInt64(std::string_view table, int64_t id, int column) {
  return protocol::JsonAsInt64(Column(GameDataRow(table, id), column));
}

int32_t ExpForLevel(int32_t role_id, int32_t level) {
  // Two roles have rows of their own (52 shares 51's); every other role uses the common rows.
  const int32_t mapped = (role_id == 51 || role_id == 52) ? 51 : 0;
  int32_t exp = 0;
  ForEachRow(Table("RoleLevelList"), [&](const protocol::JsonValue& row) {
    if (!NumbersEqual(protocol::JsonAsDouble(Column(row, 1)), mapped) ||
        !NumbersEqual(protocol::JsonAsDouble(Column(row, 2)), level)) {
      return false;
    }
    exp = AsInt(Column(row, 3));
    return true;
  });
  return exp;
}

void ForEachGameDataRow(std::string_view table,
                        const std::function<bool(const protocol::JsonValue&)>& visit) {
  ForEachRow(Table(table), visit);
}

std::optional<protocol::JsonValue> FindGameDataRow(std::string_view table, double key,
                                                   int key_column) {
  std::optional<protocol::JsonValue> found;
  ForEachRow(Table(table), [&](const protocol::JsonValue& row) {
    if (!NumbersEqual(protocol::JsonAsDouble(Column(row, key_column)), key)) return false;
    found = row;
    return true;
  });
  return found;
}

std::string FindGameDataText(std::string_view table, double key, int key_column, int value_column) {
  const std::optional<protocol::JsonValue> row = FindGameDataRow(table, key, key_column);
  return row ? AsText(Column(*row, value_column)) : std::string();
}

}  // namespace handlers
