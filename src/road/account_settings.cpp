#include "road/account_settings.h"

#include <string>

#include "app/program_context.h"
#include "platform/ini_file.h"
#include "session/setting_rows.h"
#include "session/setting_text.h"
#include "session/settings_record.h"

namespace session {

namespace {

constexpr std::string_view kBasic = "基本设置";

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
  globals.auto_exit = DecodeSettingBool(file.Read("关机", "自动关软件", "假")) ? 1 : 0;
  globals.auto_shutdown = DecodeSettingBool(file.Read("关机", "自动关机", "假")) ? 1 : 0;
  globals.shutdown_time = DecodeSettingInt(file.Read("关机", "关机时间", "0"));
  globals.shutdown_forced = DecodeSettingBool(file.Read("关机", "关机强制", "假")) ? 1 : 0;

  const std::vector<SettingRow>& rows = BasicSettingRows();
  record.basic.clear();
  record.basic.reserve(rows.size());
  for (const SettingRow& row : rows) record.basic.push_back(ReadRow(file, row));
}

}  // namespace session
