#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/program_globals.h"
#include "updater/service_settings.h"
#include "updater/update_list.h"

namespace updater {

// What the start-up exchange found, for the update window.
struct StartupCheck {
  enum class Outcome {
    kSkipped,          // no service address set
    kUnknownSoftware,  // "err:code": the box was shown
    kProgramEnded,     // an error page or an unreadable reply: the box was shown, the end asked
    kNothingNewer,
    kNewer,
  };
  Outcome outcome = Outcome::kSkipped;
  std::string announcement;              // "msg", to append to 公告框
  std::vector<UpdateEntry> update_list;  // the files to download, in list order
  std::vector<UpdateServer> servers;
  std::optional<std::string> notes;
  std::vector<FileRow> rows;  // the file list's rows
};

// The exchange of the start-up: sends the program and data versions ("opencheck"), stores the
// forced flag, the ad texts, the web address and the latest versions in `globals`, and works
// out which files are newer. An unreadable reply or an error page shows its box and ends the
// program through Process(). `program_file_name` is the running program's file name.
StartupCheck RunStartupServiceCheck(app::ProgramGlobals& globals, const ServiceSettings& settings,
                                    const std::string& program_file_name);

}  // namespace updater
