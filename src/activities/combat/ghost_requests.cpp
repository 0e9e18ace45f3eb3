/*
 * Builds the Ghost requests and sends each one through a helper that waits on the game link and
 * folds the outcome to 1 or 0.
 */
#include "activities/combat/ghost_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

int Send(session::GameSession& s, const char* action, const std::string& params) {
  return protocol::SendRequestAndWait(s, "Ghost", action, params) != 0 ? 1 : 0;
}

}  // namespace

int RequestGhostGetAllGhost(session::GameSession& s) { return Send(s, "Get_all_ghost", "{}"); }

// Each position becomes an object, so positions {3, 7} send {"poses":[{"pos":3},{"pos":7}]}. An
// empty vector sends an empty array.
int RequestGhostResolve(session::GameSession& s, const std::vector<int32_t>& positions) {
  protocol::JsonValue batch = handlers::EmptyArray();
  for (const int32_t pos : positions) {
    protocol::JsonValue entry;
    protocol::JsonParse(entry, "{}");
    protocol::JsonSetMember(entry, "pos", pos);
    protocol::JsonArrayAppend(batch, {entry});
  }
  return Send(s, "Resolve", "{\"poses\":" + protocol::JsonToText(batch) + "}");
}

// The town id is the only parameter.
int RequestGhostQuickClean(session::GameSession& s, int32_t town_id) {
  return Send(s, "Quick_clean", handlers::RequestParams({{"town_id", town_id}}));
}

}  // namespace combat
