/*
 * Sends the four Trial module requests through SendRequestAndWait, with either empty parameters or
 * a trial id, and turns any nonzero result into 1 and zero into 0.
 */
#include "activities/combat/trial_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

int Send(session::GameSession& s, const char* action, const std::string& params) {
  return protocol::SendRequestAndWait(s, "Trial", action, params) != 0 ? 1 : 0;
}

// Builds the {"trial_id": id} parameters through RequestParams.
std::string Trial(int32_t trial_id) { return handlers::RequestParams({{"trial_id", trial_id}}); }

}  // namespace

int RequestTrialGetBaseInfo(session::GameSession& s) { return Send(s, "Get_base_info", "{}"); }

int RequestTrialGetTrialInfo(session::GameSession& s, int32_t trial_id) {
  return Send(s, "Get_trial_info", Trial(trial_id));
}

int RequestTrialRefresh(session::GameSession& s, int32_t trial_id) {
  return Send(s, "Refresh", Trial(trial_id));
}

int RequestTrialAuto(session::GameSession& s, int32_t trial_id) {
  return Send(s, "Auto", Trial(trial_id));
}

}  // namespace combat
