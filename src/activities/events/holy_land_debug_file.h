#pragma once

#include <filesystem>

#include "session/game_session.h"

namespace events {

// Setting/守护圣地调试.txt in the program's run directory.
std::filesystem::path HolyLandDebugFilePath();

// The holy-land run's debug file, emptied as the run enters and open until the run
// returns, whichever way: while its number is in the holy-land block the log writer
// and the protocol layer copy into it, secrets masked. It lives in Setting/ and only
// its owner may read it. A file that cannot be opened leaves the number at 0.
class HolyLandDebugFile {
 public:
  explicit HolyLandDebugFile(session::GameSession& session);
  ~HolyLandDebugFile();
  HolyLandDebugFile(const HolyLandDebugFile&) = delete;
  HolyLandDebugFile& operator=(const HolyLandDebugFile&) = delete;

 private:
  session::GameSession& session_;
  int number_ = 0;
};

}  // namespace events
