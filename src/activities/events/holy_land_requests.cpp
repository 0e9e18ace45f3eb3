/*
 * Three thin wrappers that send requests with empty params (VIP level, holy-land Enter and Leave)
 * through SendRequestAndWait, with default wait options.
 */
#include "activities/events/holy_land_requests.h"

#include "link/send_and_wait.h"

namespace events {

int RequestPlayerGetVipLevel(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Player", "Get_vip_level", "{}");
}

int RequestHolyLandEntry(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Holy_land", "Enter", "{}");
}

int RequestHolyLandLeave(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Holy_land", "Leave", "{}");
}

}  // namespace events
