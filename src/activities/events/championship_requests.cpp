/*
 * Sends the five Championship requests through SendRequestAndWait and returns its result
 * unchanged; only Fight_player carries a parameter.
 */
#include "activities/events/championship_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

int RequestChampionshipJoin(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Championship", "Join", "{}");
}

int RequestChampionshipQuickChannel(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Championship", "Quick_channel", "{}");
}

// The pid goes into the parameters as a 64-bit value.
int RequestChampionshipFightPlayer(session::GameSession& s, int64_t pid) {
  return protocol::SendRequestAndWait(s, "Championship", "Fight_player",
                                      handlers::RequestParams({{"pid", pid}}));
}

int RequestChampionshipCloseQuickChannel(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Championship", "Close_quick_channel", "{}");
}

int RequestChampionshipLeave(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Championship", "Leave", "{}");
}

}  // namespace events
