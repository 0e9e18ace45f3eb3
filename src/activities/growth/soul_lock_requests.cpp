/*
 * Sends the soul-lock requests Activate_block, Save and Get_info through SendRequestAndWait,
 * reducing each result to 1 or 0.
 */
#include "activities/growth/soul_lock_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace growth {

int RequestSoulActivateBlock(session::GameSession& s, int32_t block_id) {
  // Any nonzero result of SendRequestAndWait becomes 1.
  return protocol::SendRequestAndWait(s, "Soul", "Activate_block",
                                      handlers::RequestParams({{"block_id", block_id}})) != 0;
}

int RequestSoulSave(session::GameSession& s, const protocol::JsonValue& blocks) {
  return protocol::SendRequestAndWait(s, "Soul", "Save",
                                      handlers::RequestParams({{"blocks", blocks}})) != 0;
}

int RequestSoulGetInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Soul", "Get_info", "{}") != 0;
}

}  // namespace growth
