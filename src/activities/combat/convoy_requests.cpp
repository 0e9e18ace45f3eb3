/*
 * The convoy's requests, sent through one Send helper that fixes the module name and reduces the
 * result to 1 or 0.
 */
#include "activities/combat/convoy_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

int Send(session::GameSession& s, std::string_view action, const std::string& params,
         const protocol::WaitOptions& options = {}) {
  return protocol::SendRequestAndWait(s, "Convoy", action, params, options) != 0 ? 1 : 0;
}

}  // namespace

int RequestConvoyGetAllShip(session::GameSession& s) { return Send(s, "Get_all_ship", "{}"); }

int RequestConvoyChooseShip(session::GameSession& s, int32_t buy_best_ship, int32_t pos) {
  return Send(s, "Choose_ship",
              handlers::RequestParams({{"buy_best_ship", buy_best_ship}, {"pos", pos}}));
}

int RequestConvoyStartConvoy(session::GameSession& s) {
  // Start and rob wait for their named notifications rather than their own answers.
  return Send(s, "Start_convoy", "{}", protocol::WaitOptions::For("Convoy.Notify_ship_start"));
}

int RequestConvoyRobShip(session::GameSession& s, int64_t ship_id) {
  // The ship id is sent under the member name id.
  return Send(s, "Rob_ship", handlers::RequestParams({{"id", ship_id}}),
              protocol::WaitOptions::For("Convoy.Notify_battle_vs"));
}

}  // namespace combat
