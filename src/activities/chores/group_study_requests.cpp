/*
 * Sends Group.Learn with the given learn_type through SendRequestAndWait and returns 1 when the
 * sender gave nonzero, else 0.
 */
#include "activities/chores/group_study_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

int RequestGroupLearn(session::GameSession& s, int64_t learn_type) {
  return protocol::SendRequestAndWait(s, "Group", "Learn",
                                      handlers::RequestParams({{"learn_type", learn_type}})) != 0;
}

}  // namespace chores
