/*
 * Fills the program-wide values from fixed constants, the host name and paths under the run
 * folder. It then makes the Setting folder private and sweeps away leftover write files. It also
 * composes the status bar's version line.
 */
#include "app/program_globals.h"

#include <unistd.h>

#include <array>
#include <system_error>

#include "platform/file_io.h"
#include "platform/ini_file.h"

namespace app {

namespace fs = std::filesystem;

bool InitProgramGlobals(ProgramGlobals& globals, const fs::path& run_dir, std::string* warning) {
  globals.caption = kProgramCaption;
  globals.version = kProgramVersion;
  globals.game_id = kGameId;
  globals.computer_name = ComputerName();

  // The paths stand even when the folder cannot be made: reads then find nothing and writes
  // fail there, instead of landing somewhere else.
  const fs::path setting = run_dir / "Setting";
  globals.softset_path = (setting / "SoftSet.ini").string();
  globals.server_ini_path = (run_dir / "server.ini").string();
  globals.serverlist_path = (run_dir / "serverlist.ini").string();
  globals.webaddr_path = (run_dir / "vizwebaddr.txt").string();
  globals.user_ini_path = (setting / "user.ini").string();
  globals.loginlist_path = (setting / "loginlist.ini").string();
  globals.account_ini_path = (setting / "Account.ini").string();
  // server.ini lies in run_dir itself, not under Setting, so this read does not depend on the
  // folder being made.
  globals.script_version = platform::IniRead(globals.server_ini_path, "ver", "ver", "");

  // Cleared first, so that a warning from an earlier call never survives into a kReady or kFailed
  // result.
  if (warning != nullptr) warning->clear();
  switch (platform::MakePrivateFolder(setting)) {
    case platform::PrivateFolder::kReady:
      break;
    case platform::PrivateFolder::kLoose:
      if (warning != nullptr) {
        *warning = "设置目录 " + setting.string() + " 不属于当前用户或无法设为仅本人可用";
      }
      break;
    case platform::PrivateFolder::kFailed:
      // Returns before the stale-file sweep. Every path has already been set by this point.
      return false;
  }
  // Copies of secret files that a crash left between writing and renaming.
  platform::RemoveStaleWriteFiles(setting);
  platform::RemoveStaleWriteFiles(run_dir);
  return true;
}

std::string ComputerName() {
  std::array<char, 256> name{};
  // Passing size - 1 into a zero-filled array leaves the last byte zero, so even a truncated name
  // without a terminator ends inside the buffer.
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return std::string(name.data());
}

std::string VersionStatusText(const ProgramGlobals& globals, const std::string& protocol_ver2) {
  std::string text =
      "当前:v" + globals.version + "  数据:" + globals.data_version + "  协议:R" + protocol_ver2;
  // For example, version "1.9.8", data "3" and protocol "12" with no known latest version give
  // "当前:v1.9.8  数据:3  协议:R12  最新:未知".
  if (globals.latest_program_version.empty()) {
    text += "  最新:未知";
  } else {
    text += "  最新:" + globals.latest_program_version;
  }
  return text;
}

}  // namespace app
