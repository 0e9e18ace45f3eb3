#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "protocol/json_value.h"
#include "session/setting_rows.h"

namespace session {

// One row's value; the alternative follows the row's kind: bool, int32_t, int64_t,
// text, integer list, flag family (fixed length), tactic table.
using SettingValue = std::variant<bool, int32_t, int64_t, std::string, std::vector<int32_t>,
                                  std::vector<bool>, protocol::JsonValue>;

// Every row zero, false or empty; families at their lengths, all false.
std::vector<SettingValue> BlankBasicSettings();

// The account's settings.
struct SettingsRecord {
  std::string settings_path;
  int32_t hotkey = 0;                // 热键 KEY: 0 none, 1..12 F1..F12
  bool hotkey_no_tray_icon = false;  // 热键 图标
  // One value per row of BasicSettingRows(), same order; read and written by key
  // through the functions of settings_access.h.
  std::vector<SettingValue> basic = BlankBasicSettings();
  // The file's 战术设置 text when it did not parse: written back unchanged while the
  // table stays without a value, so that a hand-edit slip does not wipe every set-up.
  std::string tactics_unparsed;
  // Whether a settings file was read into the record (LoadAccountSettings): until then a
  // game entry's record holds the table's defaults, and a relogin still reads the file.
  bool loaded = false;
};

// The value of a row before anything was loaded.
SettingValue BlankSettingValue(const SettingRow& row);

// The value a file text gives a row; for a family, every flag takes the text.
SettingValue DecodeSettingValue(const SettingRow& row, std::string_view text);

// The file text of a row that is not a family; a tactic table without a value
// gives the empty text.
std::string EncodeSettingValue(const SettingValue& value);

// What a missing key reads as.
SettingValue DefaultSettingValue(const SettingRow& row);

// Every row and the two 热键 values at their table defaults; the path stays.
void ApplySettingDefaults(SettingsRecord& record);

}  // namespace session
