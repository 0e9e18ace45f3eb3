/*
 * Moves one account's settings between an INI file and the session's settings record. Loading
 * reads the hot key section into the record and the shutdown section into program globals. It then
 * reads every row of the basic-settings table into record.basic, one value per row, in table
 * order. Saving and single-key writes index record.basic by that same table order, so they write
 * nothing useful until a load has filled it. A tactics value that decoded to an empty or error
 * table keeps its raw text in tactics_unparsed, and saving writes that text back instead.
 */
#include "road/account_settings.h"

#include <optional>
#include <string>
#include <variant>

#include "app/program_context.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "session/setting_rows.h"
#include "session/setting_text.h"
#include "session/settings_record.h"

namespace session {

namespace {

constexpr std::string_view kBasic = "基本设置";

// A flag row is stored as flag_count separate keys numbered from 1, and key n becomes the bool at
// index n-1; the row's default text is the fallback for every one of those keys. Any other row is
// a single key decoded by DecodeSettingValue.
SettingValue ReadRow(const platform::IniDocument& file, const SettingRow& row) {
  if (row.kind != SettingKind::kFlags) {
    return DecodeSettingValue(row, file.Read(kBasic, row.key, row.default_text));
  }
  std::vector<bool> flags(static_cast<size_t>(row.flag_count));
  for (int n = 1; n <= row.flag_count; ++n) {
    flags[static_cast<size_t>(n - 1)] =
        DecodeSettingBool(file.Read(kBasic, SettingFlagKey(row, n), row.default_text));
  }
  return flags;
}

// Only a JSON-table alternative can be absent, and every other alternative counts as present. A
// table counts as absent when its type is empty or error, which is the case Load and Save treat as
// unparsed tactics.
bool HasValue(const SettingValue& value) {
  const auto* table = std::get_if<protocol::JsonValue>(&value);
  if (table == nullptr) return true;
  const int type = protocol::JsonGetType(*table);
  return type != protocol::kJsonEmpty && type != protocol::kJsonError;
}

}  // namespace

void LoadAccountSettings(GameSession& session) {
  SettingsRecord& record = session.settings;
  const std::string path = record.settings_path;
  // No path (ids that cannot name a file) reads as a missing file: the defaults.
  const platform::IniDocument file =
      path.empty() ? platform::IniDocument() : platform::IniDocument::Load(path);

  record.hotkey = DecodeSettingInt(file.Read("热键", "KEY", "0"));
  record.hotkey_no_tray_icon = DecodeSettingBool(file.Read("热键", "图标", "假"));

  app::ProgramGlobals& globals = app::Program().globals;
  // The previous account's key goes also when this one has none; one that cannot be
  // released stays the only one.
  if (globals.hotkey_id != 0 && platform::Ui().UnregisterHotKey(globals.hotkey_id)) {
    globals.hotkey_id = 0;
  }
  // A KEY of 0 or below registers nothing. The id RegisterHotKey returns is stored as is, so a
  // returned 0 leaves the slot free and the next load tries again.
  if (globals.hotkey_id == 0 && record.hotkey > 0) {
    globals.hotkey_id = platform::Ui().RegisterHotKey(111 + record.hotkey);
  }
  globals.auto_exit = DecodeSettingBool(file.Read("关机", "自动关软件", "假")) ? 1 : 0;
  globals.auto_shutdown = DecodeSettingBool(file.Read("关机", "自动关机", "假")) ? 1 : 0;
  globals.shutdown_time = DecodeSettingInt(file.Read("关机", "关机时间", "0"));
  globals.shutdown_forced = DecodeSettingBool(file.Read("关机", "关机强制", "假")) ? 1 : 0;

  // basic is rebuilt from scratch with one push per row, so after a load its size always equals
  // the table's row count.
  record.loaded = true;
  const std::vector<SettingRow>& rows = BasicSettingRows();
  record.basic.clear();
  record.basic.reserve(rows.size());
  record.tactics_unparsed.clear();
  for (const SettingRow& row : rows) {
    record.basic.push_back(ReadRow(file, row));
    if (row.kind == SettingKind::kTactics && !HasValue(record.basic.back())) {
      // The raw text is read again by key so that it can be written back verbatim. If more than
      // one tactics row failed to decode, only the last one's text is kept.
      record.tactics_unparsed = file.Read(kBasic, row.key, row.default_text);
    }
  }
}

bool SaveAccountSettings(const GameSession& session) {
  const SettingsRecord& record = session.settings;
  if (record.settings_path.empty()) return false;
  // A file that exists but cannot be read is left alone rather than replaced by
  // one that lacks its other sections.
  std::optional<platform::IniDocument> file = platform::IniDocument::TryLoad(record.settings_path);
  if (!file) return false;
  const std::vector<SettingRow>& rows = BasicSettingRows();
  // Both bounds are checked because basic can be shorter than the table, for example empty when
  // nothing was loaded. In that case no key is written, but the file is still saved.
  for (size_t i = 0; i < rows.size() && i < record.basic.size(); ++i) {
    const SettingRow& row = rows[i];
    const SettingValue& value = record.basic[i];
    if (row.kind == SettingKind::kFlags) {
      // A flag row's value must hold a vector of bool, or std::get throws. A shorter vector writes
      // only the keys it has values for.
      const auto& flags = std::get<std::vector<bool>>(value);
      for (int n = 1; n <= row.flag_count && static_cast<size_t>(n) <= flags.size(); ++n) {
        file->Write(kBasic, SettingFlagKey(row, n),
                    EncodeSettingBool(flags[static_cast<size_t>(n - 1)]));
      }
    } else if (row.kind == SettingKind::kTactics && !HasValue(value)) {
      file->Write(kBasic, row.key, record.tactics_unparsed);
    } else {
      file->Write(kBasic, row.key, EncodeSettingValue(value));
    }
  }
  return file->Save(record.settings_path);
}

bool WriteAccountSetting(const GameSession& session, std::string_view key) {
  const SettingsRecord& record = session.settings;
  // This uses the same table index as Load, and a negative index means the key is not in the
  // table. Unlike Save, it encodes the value with EncodeSettingValue whatever the row's kind, and
  // it writes straight to the file without loading it first.
  const int index = SettingRowIndex(key);
  if (record.settings_path.empty() || index < 0 ||
      static_cast<size_t>(index) >= record.basic.size()) {
    return false;
  }
  return platform::IniWrite(record.settings_path, kBasic, key,
                            EncodeSettingValue(record.basic[static_cast<size_t>(index)]));
}

}  // namespace session
