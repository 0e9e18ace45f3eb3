/*
 * Wraps each peak duel request, and the lookup of another player's info, in one SendRequestAndWait
 * call with a fixed module and method name and a JSON parameter text, which is an empty object
 * when the request takes no parameters.
 */
#include "activities/events/peak_duel_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

namespace {

// Default options keep the wait on the game link; OnCross moves it to the cross-server link, so
// every duel request below shares this one switch.
protocol::WaitOptions On(bool cross) {
  protocol::WaitOptions options;
  if (cross) options.OnCross();
  return options;
}

}  // namespace

int RequestPeakDuelInfo(session::GameSession& s, bool cross) {
  return protocol::SendRequestAndWait(s, "Peak_duel", "Get_info", "{}", On(cross));
}

int RequestPeakDuelSupports(session::GameSession& s, bool cross) {
  return protocol::SendRequestAndWait(s, "Peak_duel", "My_supports", "{}", On(cross));
}

int RequestPeakDuelSupport(session::GameSession& s, int32_t index, bool cross) {
  return protocol::SendRequestAndWait(s, "Peak_duel", "Support",
                                      handlers::RequestParams({{"index", index}}), On(cross));
}

int RequestPeakDuelLeave(session::GameSession& s, bool cross) {
  return protocol::SendRequestAndWait(s, "Peak_duel", "Leave", "{}", On(cross).Timeout(0));
}

int RequestOtherPlayerInfo(session::GameSession& s, int64_t pid) {
  return protocol::SendRequestAndWait(s, "Role", "Get_other_player_info",
                                      handlers::RequestParams({{"pid", pid}}));
}

}  // namespace events
