#include "soak_world.h"

#include <string_view>

#include "platform/ini_file.h"
#include "session/setting_rows.h"

namespace soak {

void TurnOnEveryRoutine(const std::filesystem::path& settings_file) {
  for (const session::SettingRow& row : session::BasicSettingRows()) {
    if (row.kind == session::SettingKind::kBool && std::string_view(row.key).starts_with("自动")) {
      platform::IniWrite(settings_file, "基本设置", row.key, "真");
    }
  }
}

std::string SoakTables() {
  std::string tables = session::RoadTables(10);
  tables.pop_back();  // the closing brace: more tables follow
  return tables + "}";
}

void PlayWorld(testing_support::FakeGameServer&) {}

}  // namespace soak
