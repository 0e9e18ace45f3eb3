/*
 * Wraps each shadow-world and despair-land request as one module and action send with a parameter
 * text, waiting for the answer through the shared send-and-wait call. Every wrapper reduces that
 * call's result to 1 or 0.
 */
#include "engine/reset_requests.h"

#include <string>

#include "link/send_and_wait.h"

namespace engine {

namespace {

int Send(session::GameSession& s, const char* module, const char* action,
         const std::string& params) {
  // Any nonzero result of the send-and-wait counts as success, so callers only ever see 1 or 0.
  return protocol::SendRequestAndWait(s, module, action, params) != 0 ? 1 : 0;
}

}  // namespace

int RequestGhostResetGhostMission(session::GameSession& s) {
  return Send(s, "Ghost", "Reset_ghost_mission", "{}");
}

int RequestGhostEnter(session::GameSession& s, int32_t town_id) {
  // The parameters are built by concatenation; town 12 gives {'town_id':12}.
  return Send(s, "Ghost", "Enter", "{'town_id':" + std::to_string(town_id) + "}");
}

int RequestGhostClean(session::GameSession& s) { return Send(s, "Ghost", "Clean", "{}"); }

int RequestGhostGetGhost(session::GameSession& s) { return Send(s, "Ghost", "Get_ghost", "{}"); }

int RequestGhostGetGhostMissionList(session::GameSession& s) {
  return Send(s, "Ghost", "Get_ghost_mission_list", "{}");
}

int RequestDespairLandReset(session::GameSession& s) {
  return Send(s, "Despair_land", "Reset", "{}");
}

int RequestDespairLandGetAwards(session::GameSession& s) {
  return Send(s, "Despair_land", "Get_awards", "{}");
}

}  // namespace engine
