/*
 * Senders for three Side_quest requests. Each one sends its request with its parameters, waits
 * through SendRequestAndWait, and returns 1 when that call returned nonzero, else 0.
 */
#include "activities/chores/side_quest_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

int RequestSideQuestGetNoAwardSideQuestList(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Side_quest", "Get_no_award_side_quest_list", "{}") != 0;
}

int RequestSideQuestGetAllAwardedSideQuestList(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Side_quest", "Get_all_awarded_side_quest_list", "{}") !=
         0;
}

int RequestSideQuestReceiveSideQuest(session::GameSession& s, int32_t side_quest_id) {
  return protocol::SendRequestAndWait(
             s, "Side_quest", "Receive_side_quest",
             handlers::RequestParams({{"side_quest_id", side_quest_id}})) != 0;
}

}  // namespace chores
