/*
 * Wraps each Mission action in one helper that sends it with its parameters on the game link and
 * waits, folding the outcome to 1 or 0. Actions without parameters send "{}".
 */
#include "activities/combat/mission_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

int Send(session::GameSession& s, const char* action, const std::string& params = "{}") {
  return protocol::SendRequestAndWait(s, "Mission", action, params) != 0 ? 1 : 0;
}

}  // namespace

// The town id is the only parameter of the mission-info request.
int RequestMissionGetMissionInfo(session::GameSession& s, int32_t town_id) {
  return Send(s, "Get_mission_info", handlers::RequestParams({{"town_id", town_id}}));
}

int RequestMissionFight(session::GameSession& s, int32_t mission_id) {
  return Send(s, "Enter", handlers::RequestParams({{"mission_id", mission_id}}));
}

int RequestMissionGetStar(session::GameSession& s) { return Send(s, "Get_star"); }

int RequestMissionGetTreasureState(session::GameSession& s) {
  return Send(s, "Get_treasure_state");
}

// The coin count is sent as given, with no check on its value.
int RequestMissionTreasureCoins(session::GameSession& s, int32_t coins) {
  return Send(s, "Take_treasure_coins", handlers::RequestParams({{"coins", coins}}));
}

// The box order is sent as given.
int RequestMissionTakeTreasureBox(session::GameSession& s, int32_t order) {
  return Send(s, "Take_treasure_box", handlers::RequestParams({{"order", order}}));
}

int RequestMissionTakeMisc(session::GameSession& s, int32_t misc_id) {
  return Send(s, "Take_misc", handlers::RequestParams({{"misc_id", misc_id}}));
}

// Get_awards and Take_awards both carry no parameters.
int RequestMissionGetAwards(session::GameSession& s) { return Send(s, "Get_awards"); }

int RequestMissionTakeAwards(session::GameSession& s) { return Send(s, "Take_awards"); }

}  // namespace combat
