/*
 * Ties the holy-land debug file's lifetime to a scoped object. The constructor opens the file and
 * publishes its number in the session's holy-land block, and the destructor closes it and clears
 * that number.
 */
#include "activities/events/holy_land_debug_file.h"

#include "app/program_context.h"
#include "platform/numbered_file.h"

namespace events {

std::filesystem::path HolyLandDebugFilePath() {
  return app::Program().run_dir / "Setting" / "守护圣地调试.txt";
}

HolyLandDebugFile::HolyLandDebugFile(session::GameSession& session) : session_(session) {
  session_.events.holy_land.ProtocolLogFile = 0;
  number_ = platform::OpenNumberedFile(HolyLandDebugFilePath());
  session_.events.holy_land.ProtocolLogFile = number_;
}

HolyLandDebugFile::~HolyLandDebugFile() {
  if (number_ > 0) platform::CloseNumberedFile(number_);
  session_.events.holy_land.ProtocolLogFile = 0;
}

}  // namespace events
