/*
 * The despair land's four requests share a Send helper that fixes the module, defaults params to
 * an empty object and reduces the result to 1 or 0.
 */
#include "activities/combat/despair_land_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

int Send(session::GameSession& s, std::string_view action, const std::string& params = "{}") {
  return protocol::SendRequestAndWait(s, "Despair_land", action, params) != 0 ? 1 : 0;
}

}  // namespace

int RequestDespairLandGetInfo(session::GameSession& s) { return Send(s, "Get_info"); }

int RequestDespairLandUnlock(session::GameSession& s, int32_t land_id) {
  return Send(s, "Unlock", handlers::RequestParams({{"land_id", land_id}}));
}

int RequestDespairLandRaid(session::GameSession& s, int32_t map_id) {
  // Raid and Enter both take the map id; Unlock takes the land id.
  return Send(s, "Raid", handlers::RequestParams({{"map_id", map_id}}));
}

int RequestDespairLandEnter(session::GameSession& s, int32_t map_id) {
  return Send(s, "Enter", handlers::RequestParams({{"map_id", map_id}}));
}

}  // namespace combat
