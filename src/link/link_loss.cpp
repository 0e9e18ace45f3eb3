/*
 * Tears down the game link's side of a session: the link is aborted, every wait on link 0 ends,
 * and then its buffer, counters and state are reset.
 */
#include "link/link_loss.h"

#include "link/game_link.h"
#include "link/wait_stack.h"
#include "platform/services.h"

namespace protocol {

void MarkGameLinkLost(session::GameSession& session) {
  session::ConnectionRecord& c = session.connection;
  c.game_buffer.clear();
  c.wait_counter = 0;
  c.game_trailer = 0;
  session.state = 4;
  session.events.holy_land.enemy_level = -1;
  session.responses.answered = 0;
  session.responses.result = 0;
}

void CloseGameLinkLocally(session::GameSession& session) {
  if (session::GameLink* link = LinkOf(session, 0)) AbortLink(*link);
  // Ending the waits on link 0 lets every caller held in SendFrameAndWait leave its loop.
  EndWaitsOnLink(session.connection, 0);
  MarkGameLinkLost(session);
  platform::Ui().SetReloginEnabled(true);
}

}  // namespace protocol
