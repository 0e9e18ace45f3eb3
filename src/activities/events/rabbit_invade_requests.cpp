/*
 * Sends the rabbit invasion's four requests through SendRequestAndWait with default wait options;
 * only Start_battle carries a parameter, the others send an empty JSON object.
 */
#include "activities/events/rabbit_invade_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

int RequestRabbitInvadeInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Rabbit_invade", "Info", "{}");
}

// The index goes to the server as given; nothing here checks its range.
int RequestRabbitInvadeStartBattle(session::GameSession& s, int32_t index) {
  return protocol::SendRequestAndWait(s, "Rabbit_invade", "Start_battle",
                                      handlers::RequestParams({{"index", index}}));
}

int RequestRabbitInvadeAwards(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Rabbit_invade", "Awards", "{}");
}

int RequestRabbitInvadeTakeAwards(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Rabbit_invade", "Take_awards", "{}");
}

}  // namespace events
