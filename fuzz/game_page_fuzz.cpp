// Any text as a portal's game page and its cookies.
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "app/program_context.h"
#include "fuzz_check.h"
#include "session/game_session.h"
#include "web/game_page.h"

namespace {

// The page's log lines need program records; one set serves every input.
struct Program {
  QTemporaryDir run_dir;
  app::ScopedProgram program{std::filesystem::path(run_dir.path().toStdString())};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  session::GameSession session;
  const bool ok = session::ParseGamePage(session, page);
  fuzz::Check(
      !ok || (!session.connection.host.empty() && !session.login_params.player_name.empty()),
      "an accepted page names a host and a player");
  session::ReadAuthCookies(session, page);
  return 0;
}
