#include "app/program_globals.h"

#include <unistd.h>

#include <array>
#include <system_error>

#include "platform/ini_file.h"

namespace app {

namespace fs = std::filesystem;

bool InitProgramGlobals(ProgramGlobals& globals, const fs::path& run_dir) {
  globals.caption = kProgramCaption;
  globals.version = kProgramVersion;
  globals.game_id = kGameId;
  globals.computer_name = ComputerName();

  const fs::path setting = run_dir / "Setting";
  std::error_code ec;
  if (!fs::is_directory(setting, ec)) {
    fs::create_directories(setting, ec);
    if (ec) return false;
    fs::permissions(setting, fs::perms::owner_all, fs::perm_options::replace, ec);
  }

  globals.softset_path = (setting / "SoftSet.ini").string();
  globals.server_ini_path = (run_dir / "server.ini").string();
  globals.serverlist_path = (run_dir / "serverlist.ini").string();
  globals.webaddr_path = (run_dir / "vizwebaddr.txt").string();
  globals.user_ini_path = (setting / "user.ini").string();
  globals.loginlist_path = (setting / "loginlist.ini").string();
  globals.account_ini_path = (setting / "Account.ini").string();
  globals.script_version = platform::IniRead(globals.server_ini_path, "ver", "ver", "");
  return true;
}

std::string ComputerName() {
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return std::string(name.data());
}

std::string VersionStatusText(const ProgramGlobals& globals, const std::string& protocol_ver2) {
  std::string text =
      "当前:v" + globals.version + "  数据:" + globals.data_version + "  协议:R" + protocol_ver2;
  if (globals.latest_program_version.empty()) {
    text += "  最新:未知";
  } else {
    text += "  最新:" + globals.latest_program_version;
  }
  return text;
}

}  // namespace app
