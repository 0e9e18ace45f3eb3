/*
 * Holds the conversions between a row of the basic settings table and its value. BlankSettingValue
 * gives each kind's zero, DecodeSettingValue turns a file text into the alternative that matches
 * row.kind, and EncodeSettingValue turns a value back into text. ApplySettingDefaults refills a
 * record by decoding each row's default_text. Values sit in the same order as BasicSettingRows(),
 * which is how the key-based accessors find them.
 */
#include "session/settings_record.h"

#include "session/setting_text.h"

namespace session {

SettingValue BlankSettingValue(const SettingRow& row) {
  switch (row.kind) {
    case SettingKind::kBool:
      return false;
    case SettingKind::kInt:
      return int32_t{0};
    case SettingKind::kInt64:
      return int64_t{0};
    case SettingKind::kText:
      return std::string();
    case SettingKind::kIntList:
      return std::vector<int32_t>();
    case SettingKind::kFlags:
      return std::vector<bool>(static_cast<size_t>(row.flag_count), false);
    case SettingKind::kTactics:
      return protocol::JsonValue();
  }
  // Reached only for a kind outside the switch's cases; such a value comes back as the bool
  // alternative.
  return false;
}

SettingValue DecodeSettingValue(const SettingRow& row, std::string_view text) {
  switch (row.kind) {
    case SettingKind::kBool:
      return DecodeSettingBool(text);
    case SettingKind::kInt:
      return DecodeSettingInt(text);
    case SettingKind::kInt64:
      return DecodeSettingInt64(text);
    case SettingKind::kText:
      return std::string(text);
    case SettingKind::kIntList:
      return DecodeSettingIntList(text);
    case SettingKind::kFlags:
      // The file holds one text for a whole family. For example, flag_count 4 with a text that
      // decodes as true gives {true, true, true, true}.
      return std::vector<bool>(static_cast<size_t>(row.flag_count), DecodeSettingBool(text));
    case SettingKind::kTactics: {
      // A text that does not parse leaves the table without a value, as the loader wants.
      protocol::JsonValue table;
      protocol::JsonParse(table, text);
      return table;
    }
  }
  return false;
}

std::string EncodeSettingValue(const SettingValue& value) {
  struct Encoder {
    std::string operator()(bool v) const { return EncodeSettingBool(v); }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const std::vector<int32_t>& v) const { return EncodeSettingIntList(v); }
    // A family has no single text, so it encodes as empty; the header limits this function to rows
    // that are not families.
    std::string operator()(const std::vector<bool>&) const { return {}; }
    std::string operator()(const protocol::JsonValue& v) const {
      const int type = protocol::JsonGetType(v);
      // Both an empty table and a table that failed to parse give "", so no error output ever
      // reaches the file.
      return type == protocol::kJsonEmpty || type == protocol::kJsonError ? std::string()
                                                                          : protocol::JsonToText(v);
    }
  };
  return std::visit(Encoder{}, value);
}

SettingValue DefaultSettingValue(const SettingRow& row) {
  // Defaults pass through the same decoder as saved texts, so a default_text follows the same
  // rules as a file value.
  return DecodeSettingValue(row, row.default_text);
}

std::vector<SettingValue> BlankBasicSettings() {
  std::vector<SettingValue> values;
  values.reserve(BasicSettingRows().size());
  for (const SettingRow& row : BasicSettingRows()) values.push_back(BlankSettingValue(row));
  return values;
}

void ApplySettingDefaults(SettingsRecord& record) {
  record.hotkey = 0;
  record.hotkey_no_tray_icon = false;
  // Clearing first leaves exactly one value per row. The fields settings_path, tactics_unparsed
  // and loaded are not touched here.
  record.basic.clear();
  record.basic.reserve(BasicSettingRows().size());
  for (const SettingRow& row : BasicSettingRows()) record.basic.push_back(DefaultSettingValue(row));
}

}  // namespace session
