/*
 * Sends the Camp module requests through SendRequestAndWait and returns its result unchanged. Only
 * Join and Final_support carry a camp_side parameter. Join and Start_battle wait 8 s, and
 * Start_battle counts as answered when Battle.Start_battle arrives rather than a Camp reply.
 */
#include "activities/events/camp_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

int RequestCampGetSidesInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Camp", "Get_sides_info", "{}");
}

// The side is passed as given, so -1 is sent as is.
int RequestCampJoin(session::GameSession& s, int32_t side) {
  return protocol::SendRequestAndWait(s, "Camp", "Join",
                                      handlers::RequestParams({{"camp_side", side}}),
                                      protocol::WaitOptions().Timeout(8));
}

int RequestCampStartMatch(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Camp", "Start_match", "{}");
}

int RequestCampStartBattle(session::GameSession& s) {
  // The wait option names the battle module's answer, so the request ends when the fight begins.
  return protocol::SendRequestAndWait(s, "Camp", "Start_battle", "{}",
                                      protocol::WaitOptions::For("Battle.Start_battle").Timeout(8));
}

int RequestCampFinalWatch(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Camp", "Final_watch", "{}");
}

int RequestCampFinalSupport(session::GameSession& s, int32_t side) {
  return protocol::SendRequestAndWait(s, "Camp", "Final_support",
                                      handlers::RequestParams({{"camp_side", side}}));
}

}  // namespace events
