/*
 * Two thin wrappers that send the guild school's Enter and Sit_down requests through
 * SendRequestAndWait, with its default wait options.
 */
#include "activities/events/group_school_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

int RequestGroupSchoolEnter(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Group_school", "Enter", "{}");
}

int RequestGroupSchoolSitDown(session::GameSession& s, int32_t pos) {
  // The seat goes out as the pos member of a params object that RequestParams builds.
  return protocol::SendRequestAndWait(s, "Group_school", "Sit_down",
                                      handlers::RequestParams({{"pos", pos}}));
}

}  // namespace events
