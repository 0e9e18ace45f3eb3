/*
 * Brings the protocol definitions in force into line with the versions the game page reports. A
 * version pair already loaded is skipped. Otherwise the local file is used when it parses and
 * carries both versions, a per-server file under Setting taking its place when the server name is
 * usable and the file exists. Failing that, the definition is downloaded from the first data base,
 * then the second, checked, saved to the chosen local path and installed. The download goes
 * through a replaceable fetcher; without one every download comes back empty and fails.
 */
#include "link/definition_loader.h"

#include <filesystem>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "platform/file_io.h"
#include "platform/services.h"
#include "protocol/protocol_lookup.h"

namespace protocol {

namespace {

// A body shorter than this is taken as a failed download, so an error page or an empty answer
// moves on to the second base.
constexpr std::size_t kMinDefinitionBytes = 10000;

DefinitionFetcher& Fetcher() {
  static DefinitionFetcher fetcher;
  return fetcher;
}

bool VersionsMatch(const JsonValue& document, const std::string& ver, const std::string& ver2) {
  return JsonAsText(JsonGetMember(document, "ver")) == ver &&
         JsonAsText(JsonGetMember(document, "ver2")) == ver2;
}

void Install(const JsonValue& document) {
  LoadProtocolTables(app::Program().definitions, document);
  platform::Ui().RefreshPanel(platform::Panel::VersionStatus);
}

std::vector<uint8_t> Fetch(const std::string& url) {
  // No fetcher set yields an empty body, which fails the size check.
  return Fetcher() ? Fetcher()(url) : std::vector<uint8_t>{};
}

}  // namespace

bool LoadBuiltInProtocol(session::GameSession& session) {
  // The field type names are set up before the tables are loaded from the built-in document.
  InitFieldTypeNames(app::Program().field_type_names);
  JsonValue document;
  if (!ParseProtocolDocument(BuiltInProtocolDefinition(), document)) {
    app::LogLine(session, "[协议]", "协议文件无法解析，无法正常游戏！");
    return false;
  }
  LoadProtocolTables(app::Program().definitions, document);
  return true;
}

void SetDefinitionFetcher(DefinitionFetcher fetcher) { Fetcher() = std::move(fetcher); }

void LoadProtocolDefinition(session::GameSession& session, const std::string& ver,
                            const std::string& ver2) {
  app::ProgramContext& program = app::Program();
  if (ver.empty()) {
    app::LogLine(session, "[协议]", "未知协议版本");
    return;
  }
  // Both versions must match for the load to be skipped; a change in either one reloads.
  if (program.definitions.ver == ver && program.definitions.ver2 == ver2) return;

  std::filesystem::path local = program.run_dir / "PTL.dll";
  // The server name comes from the game page and becomes part of a file name.
  const std::string& server_name = session.connection.server_name;
  if (platform::IsSafeFileNamePart(server_name)) {
    const std::filesystem::path per_server = program.run_dir / "Setting" / ("PTL_" + server_name);
    if (std::filesystem::exists(per_server)) local = per_server;
  } else if (!server_name.empty()) {
    app::LogLine(session, "[协议]", "服务器名称无效，不使用专用协议文件");
  }

  if (std::filesystem::exists(local)) {
    JsonValue document;
    // A file that cannot be read is parsed as an empty body, which leads to the download path.
    if (!ParseProtocolDocument(platform::ReadFileBytes(local).value_or(std::vector<uint8_t>{}),
                               document)) {
      app::LogLine(session, "[协议]", "本地协议文件无法解析，获取网络协议！");
    } else if (!VersionsMatch(document, ver, ver2)) {
      app::LogLine(session, "[协议]", "本地协议版本不正确，获取网络协议！");
    } else {
      Install(document);
      return;
    }
  }

  app::LogLine(session, "[协议]", "获取新协议R" + ver2 + "-" + ver);
  const std::string file = "protocols/R" + ver2 + "_" + ver + ".txt";
  std::vector<uint8_t> body = Fetch(program.data_tables.db_base + file);
  // The second base is tried only when the first gives too short a body.
  if (body.size() < kMinDefinitionBytes) body = Fetch(program.data_tables.db_base2 + file);
  if (body.size() < kMinDefinitionBytes) {
    app::LogLine(session, "[协议]", "获取协议失败！网络异常或协议未更新");
    return;
  }
  JsonValue document;
  if (!ParseProtocolDocument(body, document)) {
    app::LogLine(session, "[协议]", "获取的协议文件无法解析，无法正常游戏！");
    return;
  }
  if (!VersionsMatch(document, ver, ver2)) {
    app::LogLine(session, "[协议]", "获取的协议版本不正确，无法正常游戏！");
    return;
  }
  app::LogLine(session, "[协议]", "获取的协议版本OK！");
  // The download overwrites the same local path that was chosen above, so a per-server file in use
  // is replaced.
  platform::WriteFileAtomically(
      local, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  // Installing also refreshes the version status panel.
  Install(document);
}

}  // namespace protocol
