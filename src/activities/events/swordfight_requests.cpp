/*
 * Each sender wraps one Swordfight action in SendRequestAndWait and returns its result unchanged.
 * Get_top reads the tournament block's group when it is called, so it only carries a useful group
 * after Get_info's answer stored one.
 */
#include "activities/events/swordfight_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

int RequestSwordfightGetInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Swordfight", "Get_info", "{}");
}

int RequestSwordfightGetTop(session::GameSession& s) {
  return protocol::SendRequestAndWait(
      s, "Swordfight", "Get_top",
      handlers::RequestParams({{"group", s.events.sword_tournament.group}}));
}

int RequestSwordfightStartMatch(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Swordfight", "Start_match", "{}");
}

int RequestSwordfightStartBattle(session::GameSession& s) {
  // This waits for the battle start push instead of the action's own answer, so a return of 1
  // means the battle itself began.
  return protocol::SendRequestAndWait(s, "Swordfight", "Start_battle", "{}",
                                      protocol::WaitOptions::For("Battle.Start_battle"));
}

int RequestSwordfightStopMatch(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Swordfight", "Stop_match", "{}");
}

}  // namespace events
