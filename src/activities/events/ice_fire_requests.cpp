/*
 * Sends each cross-server battlefield request with empty params through one helper, which puts it
 * on the cross-server link with a per-call timeout.
 */
#include "activities/events/ice_fire_requests.h"

#include "link/send_and_wait.h"

namespace events {

namespace {

// timeout defaults to 5; passing 0 sends without waiting for an answer.
int SendOnCross(session::GameSession& s, const char* action, int timeout = 5) {
  return protocol::SendRequestAndWait(s, "Ice_fire", action, "{}",
                                      protocol::WaitOptions().Timeout(timeout).OnCross());
}

}  // namespace

int RequestIceFireInfo(session::GameSession& s) { return SendOnCross(s, "Info"); }

int RequestIceFireJoin(session::GameSession& s) { return SendOnCross(s, "Join"); }

int RequestIceFireEnterRoom(session::GameSession& s) { return SendOnCross(s, "Enter_room"); }

int RequestIceFireLeaveRoom(session::GameSession& s) { return SendOnCross(s, "Leave_room", 0); }

int RequestIceFireClosePanel(session::GameSession& s) { return SendOnCross(s, "Close_panel", 0); }

}  // namespace events
