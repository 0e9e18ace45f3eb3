/*
 * Loads the built-in protocol, takes the two game-data download bases from the settings file, then
 * reads the compressed "sv.dll" into the program's tables. Loading inflates the file, converts GBK
 * to UTF-8 and parses one JSON object. It then adds a holy-land enemy table and takes the data
 * version from the "DBVer" member. Failures show a message box. After a broken file the data
 * version is read from empty tables, so a later call loads again.
 */
#include "web/game_data.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_context.h"
#include "link/definition_loader.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "platform/text_encoding.h"
#include "protocol/json_value.h"
#include "protocol/protocol_lookup.h"

namespace session {

namespace {

constexpr std::string_view kBoxTitle = "悲剧";
constexpr std::string_view kMissingText =
    "sv.dll文件不见了！\r\n请解压整个文件包到文件夹里！\r\n否则无法正常使用！";
constexpr std::string_view kBrokenText = "sv.dll文件解析失败！\r\n数据不完整，请重新下载！";

// Holy-land enemy level to the row id of its enemy in EnemyRoleList.
constexpr std::pair<std::string_view, int> kHolyLandEnemies[] = {
    {"30", 885}, {"40", 886}, {"45", 887}, {"50", 888}, {"55", 889},
    {"60", 890}, {"65", 891}, {"70", 892}, {"75", 893},
};

// The file's tables, or nothing when it does not inflate or is not one JSON object. Its text
// is the game's own, GBK, as the files that the game's tools ship have always been.
std::optional<protocol::JsonValue> ParseGameData(const std::vector<uint8_t>& compressed) {
  const std::vector<uint8_t> inflated = protocol::InflateBytes(compressed);
  // An empty inflate result counts as failure, even when the archive is valid but empty.
  if (inflated.empty()) return std::nullopt;
  const std::string text = platform::GbkToUtf8(
      std::string_view(reinterpret_cast<const char*>(inflated.data()), inflated.size()));
  protocol::JsonValue tables;
  if (!protocol::JsonParse(tables, text) ||
      protocol::JsonGetType(tables) != protocol::kJsonObject) {
    return std::nullopt;
  }
  return tables;
}

protocol::JsonValue HolyLandEnemyTable() {
  protocol::JsonValue table;
  // Parsing "{}" gives an empty object to fill. Keys are the level texts and values the integer
  // row ids.
  protocol::JsonParse(table, "{}");
  for (const auto& [level, enemy_id] : kHolyLandEnemies) {
    protocol::JsonSetMember(table, level, enemy_id);
  }
  return table;
}

// A server root from the settings file; a trailing slash is dropped, as the path goes on with one.
std::string ServerRoot(const std::string& softset_path, std::string_view key,
                       std::string_view fallback) {
  std::string root;
  // An empty settings path skips the read and takes the fallback. Every trailing slash is removed,
  // so the "/viz/db/" appended later yields exactly one.
  if (!softset_path.empty()) root = platform::IniRead(softset_path, kGameDataSection, key);
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root.empty() ? std::string(fallback) : root;
}

}  // namespace

void InitProtocolAndData() {
  app::ProgramContext& program = app::Program();
  protocol::LoadBuiltInProtocol(*program.session);
  const std::string& softset = program.globals.softset_path;
  program.data_tables.db_base =
      ServerRoot(softset, kGameDataServerKey, kGameDataServerRoot) + "/viz/db/";
  program.data_tables.db_base2 =
      ServerRoot(softset, kGameDataServerKey2, kGameDataServerRoot2) + "/viz/db/";
  LoadGameData();
}

void LoadGameData() {
  app::ProgramContext& program = app::Program();
  app::ProgramGlobals& globals = program.globals;
  // Reloading is skipped only when a version is loaded and equals the latest announced. An empty
  // data version always loads.
  if (!globals.data_version.empty() && globals.data_version == globals.latest_data_version) return;

  const std::filesystem::path path = program.run_dir / "sv.dll";
  std::error_code ec;
  // The error-code overload does not throw; a filesystem error counts as a missing file.
  if (!std::filesystem::exists(path, ec)) {
    platform::Ui().ShowMessageBox(kBoxTitle, kMissingText, platform::MessageIcon::Error);
    return;
  }

  std::optional<protocol::JsonValue> tables;
  // A file that cannot be read leaves `tables` empty and takes the broken-file path.
  if (std::optional<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path))
    tables = ParseGameData(*bytes);
  if (tables) {
    protocol::JsonSetMember(*tables, "HolyLandEnemy", HolyLandEnemyTable());
    program.data_tables.tables = std::move(*tables);
  } else {
    platform::Ui().ShowMessageBox(kBoxTitle, kBrokenText, platform::MessageIcon::Error);
    // Reset so that tables from an earlier load do not outlive a failed one.
    program.data_tables.tables = protocol::JsonValue();
  }
  globals.data_version = protocol::JsonMemberText(program.data_tables.tables, "DBVer");
  // Reached after both a good and a broken load, but not after a missing file, which returns
  // above.
  platform::Ui().RefreshPanel(platform::Panel::VersionStatus);
}

}  // namespace session
