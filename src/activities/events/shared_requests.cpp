/*
 * Thin senders: each builds its parameters, waits up to the link's default time for its answer,
 * and returns SendRequestAndWait's result unchanged rather than folding it to 1 or 0.
 */
#include "activities/events/shared_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

int RequestMailGetList(session::GameSession& s, int32_t start) {
  return protocol::SendRequestAndWait(s, "Mail", "Get_list",
                                      handlers::RequestParams({{"start", start}}));
}

int RequestRaidStop(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Raid", "Stop", "{}");
}

// The current and target positions go out in one request. WalkInSteps and WalkToTownPoint both
// pass the recorded position as the start.
int RequestTownMove(session::GameSession& s, int32_t from_x, int32_t from_y, int32_t to_x,
                    int32_t to_y) {
  return protocol::SendRequestAndWait(
      s, "Town", "Move",
      handlers::RequestParams(
          {{"from_x", from_x}, {"from_y", from_y}, {"to_x", to_x}, {"to_y", to_y}}));
}

}  // namespace events
