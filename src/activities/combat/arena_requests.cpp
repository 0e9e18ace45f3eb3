/*
 * The arena's two requests, each reduced from SendRequestAndWait's result to 1 or 0.
 */
#include "activities/combat/arena_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

int RequestArenaEnter(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Arena", "Enter", "{}") != 0 ? 1 : 0;
}

int RequestArenaStartArenaBattle(session::GameSession& s, int32_t num) {
  // The battle request carries num as its only parameter member.
  return protocol::SendRequestAndWait(s, "Arena", "Start_arena_battle",
                                      handlers::RequestParams({{"num", num}})) != 0
             ? 1
             : 0;
}

}  // namespace combat
