/*
 * Holds the one outgoing Practice request and uses the default wait options.
 */
#include "handlers/practice_requests.h"

#include "link/send_and_wait.h"

namespace handlers {

int RequestEndPractice(session::GameSession& session) {
  return protocol::SendRequestAndWait(session, "Practice", "End_practice", "{}");
}

}  // namespace handlers
