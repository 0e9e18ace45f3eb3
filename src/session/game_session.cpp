#include "session/game_session.h"

namespace session {

std::shared_ptr<GameSession> MakeBlankSession() { return std::make_shared<GameSession>(); }

std::shared_ptr<GameSession> CopySession(const GameSession& source) {
  return std::make_shared<GameSession>(source);
}

}  // namespace session
