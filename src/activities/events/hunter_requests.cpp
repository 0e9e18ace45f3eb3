/*
 * Wraps each twin-dragon request of the Hunter module around one local Send helper, which supplies
 * the module name, empty params and default wait options. The callers differ only in action, in
 * params built by RequestParams, and in wait options. Room creation and entry get longer timeouts,
 * and fire-and-forget sends get a zero timeout. Cross_ actions go on the cross-server link, and
 * Start_battle waits for Battle.Start_battle instead of its own answer.
 */
#include "activities/events/hunter_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

namespace {

// Seconds to wait for room creation and entry, and for the battle start.
constexpr int kRoomWait = 8;
constexpr int kStartWait = 8;

int Send(session::GameSession& s, std::string_view action, std::string_view params = "{}",
         const protocol::WaitOptions& options = {}) {
  return protocol::SendRequestAndWait(s, "Hunter", action, params, options);
}

// A timeout of 0 is what "no wait" means here; OnCross() is chained onto it for cross-server
// sends.
protocol::WaitOptions NoWait() { return protocol::WaitOptions().Timeout(0); }

}  // namespace

int RequestHunterGetRoomList(session::GameSession& s) { return Send(s, "Get_room_list"); }

int RequestHunterCreateRoom(session::GameSession& s, int32_t team) {
  return Send(s, "Create_room", handlers::RequestParams({{"team", team}}),
              protocol::WaitOptions().Timeout(kRoomWait));
}

int RequestHunterEnterRoom(session::GameSession& s, int32_t room_id) {
  return Send(s, "Enter_room", handlers::RequestParams({{"room_id", room_id}}),
              protocol::WaitOptions().Timeout(kRoomWait));
}

int RequestHunterGetRoomInfo(session::GameSession& s) { return Send(s, "Get_room_info"); }

int RequestHunterNotifyReady(session::GameSession& s) { return Send(s, "Notify_ready"); }

int RequestHunterCrossJoin(session::GameSession& s) {
  return Send(s, "Cross_Join", "{}", NoWait().OnCross());
}

int RequestHunterLeaveRoom(session::GameSession& s) {
  return Send(s, "Leave_room", "{}", NoWait());
}

int RequestHunterCrossLeave(session::GameSession& s) {
  return Send(s, "Cross_leave", "{}", NoWait().OnCross());
}

int RequestHunterTeamCreateInvite(session::GameSession& s, std::string_view name,
                                  int64_t member_pid) {
  return Send(s, "Team_create_invite",
              handlers::RequestParams({{"name", name}, {"member_pid", member_pid}}));
}

int RequestHunterStopMatch(session::GameSession& s) { return Send(s, "Stop_match"); }

int RequestHunterStartBattle(session::GameSession& s, bool cross) {
  // The options are built step by step because OnCross applies only when cross is set.
  protocol::WaitOptions options = protocol::WaitOptions::For("Battle.Start_battle");
  options.Timeout(kStartWait);
  if (cross) options.OnCross();
  return Send(s, "Start_battle", "{}", options);
}

int RequestHunterOpenBox(session::GameSession& s) { return Send(s, "Open_box", "{}", NoWait()); }

int RequestHunterNextInvite(session::GameSession& s) { return Send(s, "Next_invite"); }

}  // namespace events
