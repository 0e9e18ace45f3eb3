#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_globals.h"
#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"
#include "session/game_session.h"

namespace app {

// The game's static tables and the two bases they are downloaded from.
struct GameDataTables {
  std::string db_base;
  std::string db_base2;
  protocol::JsonValue tables;
};

// The updater's download object with its default task settings.
struct DownloadTask {
  int connect_timeout_ms = 20000;
  int send_timeout_ms = 20000;
  int receive_timeout_ms = 20000;
  int retry_pause_ms = 1000;
  int block_size = 20480;
  int small_block_size = 1024;
  std::string file_types = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm";
};

// Every program-wide record, built together at start and released together at
// the end. Members are built in this order and released in reverse.
struct ProgramContext {
  std::filesystem::path run_dir;
  std::shared_ptr<session::GameSession> session;
  GameDataTables data_tables;
  protocol::ProtocolDefinitions definitions;
  protocol::ProtocolFieldTypeNames field_type_names;
  ProgramGlobals globals;
  std::vector<int64_t> chat_partner_ids;
  std::vector<session::AccountRecord> account_list;
  DownloadTask download_task;
  std::vector<std::string> update_file_list;
  std::vector<std::string> update_local_list;
  std::vector<std::string> update_new_list;
};

// Builds the records: a blank session, one blank account, empty everything else.
std::unique_ptr<ProgramContext> InitGlobals(const std::filesystem::path& run_dir);

// The current program's records. Only valid while a ScopedProgram lives.
ProgramContext& Program();
bool HasProgram();

// Builds and installs the program-wide records for its lifetime; destroying it
// releases them once. Tests make their own, so no two tests share state.
class ScopedProgram {
 public:
  explicit ScopedProgram(const std::filesystem::path& run_dir);
  ~ScopedProgram();
  ScopedProgram(const ScopedProgram&) = delete;
  ScopedProgram& operator=(const ScopedProgram&) = delete;

  ProgramContext& context() { return *context_; }

 private:
  std::unique_ptr<ProgramContext> context_;
  ProgramContext* previous_ = nullptr;
};

}  // namespace app
