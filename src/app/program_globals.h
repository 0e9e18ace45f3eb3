#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Program-wide values: paths of the program's files, caption and versions,
// the update service's answers and the scheduled-shutdown settings.
struct ProgramGlobals {
  std::string softset_path;
  std::string server_ini_path;
  std::string serverlist_path;
  std::string webaddr_path;
  std::string user_ini_path;
  std::string loginlist_path;
  std::string account_ini_path;
  std::string caption;
  std::string version;
  std::string game_id;
  std::string computer_name;
  std::string data_version;
  std::string script_version;
  std::string latest_program_version;
  std::string latest_data_version;
  std::string web_address;  // named by the update service
  int32_t hotkey_id = 0;
  int32_t forced_update = 0;
  std::vector<std::string> ad_texts{std::string()};
  int32_t auto_exit = 0;
  int32_t auto_shutdown = 0;
  int32_t shutdown_time = 0;
  int32_t shutdown_forced = 0;
};

inline constexpr const char* kProgramCaption = "Pellamy-Vintari";
inline constexpr const char* kProgramVersion = "1.9.8";
inline constexpr const char* kGameId = "viz";

// The machine's network name (its host name); empty when it cannot be read.
std::string ComputerName();

// Caption, version, game id, computer name, the seven paths under `run_dir`, and the
// login-script version from server.ini; creates `Setting` with mode 0700 (it holds cookies)
// or narrows an existing one of ours to 0700, and removes the temporary files that crashed
// writes left in it and in `run_dir`. False when `Setting` cannot be made; the paths are set
// all the same, so that nothing meant for `Setting` is written elsewhere. `warning`
// receives a line to log when `Setting` exists but cannot be made private; it is cleared
// otherwise.
bool InitProgramGlobals(ProgramGlobals& globals, const std::filesystem::path& run_dir,
                        std::string* warning = nullptr);

// The status bar's version line.
std::string VersionStatusText(const ProgramGlobals& globals, const std::string& protocol_ver2);

}  // namespace app
