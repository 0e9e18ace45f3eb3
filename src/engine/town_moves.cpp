/*
 * Sends the town requests and updates the session's town and in-town state from their outcome.
 */
#include "engine/town_moves.h"

#include <string>

#include "link/send_and_wait.h"

namespace engine {

int RequestTownLeave(session::GameSession& s) {
  if (protocol::SendRequestAndWait(s, "Town", "Leave", "{}", protocol::WaitOptions().Timeout(2)) ==
      0) {
    return 0;
  }
  s.run_state.in_town = 0;
  return 1;
}

int RequestTownEnter(session::GameSession& s, int32_t town_id) {
  // Cleared before sending, so that only an entry answer arriving during this wait can mark the
  // move as done.
  s.responses.answered = 0;
  if (protocol::SendRequestAndWait(s, "Town", "Enter",
                                   "{'town_id':" + std::to_string(town_id) + "}") == 0) {
    return 0;
  }
  if (s.responses.answered == 0) return 1;
  s.player.town_id = town_id;
  s.run_state.in_town = 1;
  return 1;
}

int RequestTownGetPlayers(session::GameSession& s, bool cross) {
  protocol::WaitOptions options;
  if (cross) options.OnCross();
  // Returns the send result as it is, unlike leave and enter, which reduce it to 0 or 1.
  return protocol::SendRequestAndWait(s, "Town", "Get_players", "{}", options);
}

}  // namespace engine
