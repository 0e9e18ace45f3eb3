/*
 * Four Prison_rabbit and Town requests, each sent through SendRequestAndWait and turned into 1 for
 * a nonzero result, 0 otherwise.
 */
#include "activities/chores/town_chore_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

int RequestPrisonRabbitAward(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Prison_rabbit", "Award", "{}") != 0;
}

int RequestPrisonRabbitCatch(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Prison_rabbit", "Catch", "{}") != 0;
}

int RequestTownGetNpcTalked(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Town", "Get_npc_talked", "{}") != 0;
}

int RequestTownNpcTalk(session::GameSession& s, int32_t town_npc_id) {
  // The NPC id is sent as the town_npc_id member of the parameter object.
  return protocol::SendRequestAndWait(s, "Town", "Npc_talk",
                                      handlers::RequestParams({{"town_npc_id", town_npc_id}})) != 0;
}

}  // namespace chores
