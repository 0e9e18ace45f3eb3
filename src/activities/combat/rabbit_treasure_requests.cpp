/*
 * Sends the Rabbit_treasure Info request with no parameters and folds its outcome to 1 or 0.
 */
#include "activities/combat/rabbit_treasure_requests.h"

#include "link/send_and_wait.h"

namespace combat {

int RequestRabbitTreasureInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Rabbit_treasure", "Info", "{}") != 0 ? 1 : 0;
}

}  // namespace combat
