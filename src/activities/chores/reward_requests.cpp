/*
 * Sends Reward.Get_all_reward_list without parameters; 1 when the sender returned nonzero.
 */
#include "activities/chores/reward_requests.h"

#include "link/send_and_wait.h"

namespace chores {

int RequestAllRewards(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Reward", "Get_all_reward_list", "{}") != 0;
}

}  // namespace chores
