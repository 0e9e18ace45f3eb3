/*
 * Two sweep-time requests, each passed to SendRequestAndWait and reduced to 1 for any nonzero
 * result, else 0.
 */
#include "activities/chores/sweep_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

int RequestRaidStart(session::GameSession& s, int32_t mission_id, int32_t round) {
  // mission_id and round are sent as JSON members built by RequestParams.
  return protocol::SendRequestAndWait(
             s, "Raid", "Start",
             handlers::RequestParams({{"mission_id", mission_id}, {"round", round}})) != 0;
}

int RequestPracticeStartPractice(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Practice", "Start_practice", "{}") != 0;
}

}  // namespace chores
