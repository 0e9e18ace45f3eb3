#include "road/current_session.h"

#include "app/program_context.h"
#include "link/wait_stack.h"
#include "road/connection.h"

namespace session {

bool IsCurrentSession(const GameSession& session) {
  return app::HasProgram() && app::Program().session.get() == &session;
}

void ReplaceCurrentSession(std::shared_ptr<GameSession> next) {
  std::shared_ptr<GameSession>& current = app::Program().session;
  if (current && current != next) {
    ConnectionRecord& old = current->connection;
    RetireLink(old.game_link);
    RetireLink(old.cross_link);
    RetireLink(old.policy_link);
    // Its waits would otherwise never end: the tick counts the current session only.
    // As a session without links it is lost for every routine still running on it.
    current->state = 4;
    current->cross_state = 4;
    protocol::EndWaitsOnLink(old, 0);
    protocol::EndWaitsOnLink(old, 1);
    old.wait_counter = 0;
  }
  current = std::move(next);
}

}  // namespace session
