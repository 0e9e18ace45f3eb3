#include "session/game_session.h"

namespace session {

std::shared_ptr<GameSession> MakeBlankSession() { return std::make_shared<GameSession>(); }

std::shared_ptr<GameSession> CopySession(const GameSession& source) {
  auto next = std::make_shared<GameSession>(source);
  // Held-back work belongs to the battle of the old session.
  next->after_battle.clear();
  next->after_battle_dropped = 0;
  next->busy_handlers.clear();
  // A new game entry echoes chat afresh.
  next->chat_echo = {};
  // A drawing or training run ends with the session it runs on; the pass flag that a
  // training holds is its own, not a pass's.
  next->run_state.sword_draw_busy = 0;
  if (source.run_state.copper_training_busy != 0) next->run_state.pass_busy = 0;
  next->run_state.copper_training_busy = 0;
  return next;
}

}  // namespace session
