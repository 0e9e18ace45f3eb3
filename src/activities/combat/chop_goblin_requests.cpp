/*
 * The goblin hunt's requests, each passed to SendRequestAndWait with its own wait options and
 * reduced to 1 or 0 by Sent.
 */
#include "activities/combat/chop_goblin_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

int Sent(int result) { return result != 0 ? 1 : 0; }

}  // namespace

int RequestChopGoblinGoblinQuestAward(session::GameSession& s) {
  return Sent(protocol::SendRequestAndWait(s, "Chop_goblin", "Goblin_quest_award", "{}"));
}

int RequestChopGoblinChopGoblinAward(session::GameSession& s, int64_t goblin_id) {
  // goblin_id, like pid below, goes out as a 64-bit member.
  return Sent(protocol::SendRequestAndWait(s, "Chop_goblin", "Chop_goblin_award",
                                           handlers::RequestParams({{"goblin_id", goblin_id}})));
}

int RequestFriendGetFriendOnlineList(session::GameSession& s) {
  // Takes no parameters; this request goes to the Friend module, not to Chop_goblin.
  return Sent(protocol::SendRequestAndWait(s, "Friend", "Get_friend_online_list", "{}"));
}

int RequestChopGoblinChopGoblinInvite(session::GameSession& s, int64_t pid) {
  return Sent(protocol::SendRequestAndWait(s, "Chop_goblin", "Chop_goblin_invite",
                                           handlers::RequestParams({{"pid", pid}})));
}

int RequestChopGoblinStartBattle(session::GameSession& s) {
  return Sent(
      protocol::SendRequestAndWait(s, "Chop_goblin", "Start_battle", "{}",
                                   protocol::WaitOptions::For("Battle.Start_battle").Timeout(8)));
}

int RequestChopGoblinClosePanel(session::GameSession& s) {
  return Sent(protocol::SendRequestAndWait(s, "Chop_goblin", "Close_panel", "{}",
                                           protocol::WaitOptions().Timeout(0)));
}

}  // namespace combat
