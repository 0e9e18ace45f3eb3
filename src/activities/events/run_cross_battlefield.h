#pragma once

#include <memory>

#include "session/game_session.h"

namespace events {

// The cross-server battlefield (跨服战场) while its window is open, on the cross-server
// link: sign up, wait for the match, enter the battlefield and wait for the round's
// result while the handlers play it, leave, and again until the event ends or a step
// fails. No pass calls it. It ends too once the game link, which brings the event's
// end, is lost or the session is replaced.
void RunCrossBattlefield(std::shared_ptr<session::GameSession>& current);

}  // namespace events
