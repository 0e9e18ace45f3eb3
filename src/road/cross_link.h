#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "session/game_session.h"

namespace session {

// Sends ready-made bytes (an opening packet) on the game link, or on the
// cross-server link when `cross`: sets the wait counter, refuses without a host
// or on a lost link, empties that link's receive buffer (a new connection's
// stream starts here) and sends; then waits 300 ms (sent) or 1000 ms (not sent)
// while events go on. It does not wait for the counter.
bool SendRawPacket(GameSession& session, std::span<const uint8_t> bytes, int wait_counter = 10,
                   bool cross = false);

// The cross-server link for an activity kind (9 battlefield, 10 twin dragons,
// 17 cross contest, 18 panning, or the peak duel's type) when it is not up
// (cross_state 0 or 4): the cross-server id and login ticket from the game
// server when no ticket is held, then connect and log in. `cross_state` tells the
// outcome: 2 logged in, 4 refused, unanswered or closed meanwhile, unchanged when
// the port could not be reached, 0 when the opening packet could not be sent.
void EnsureCrossServerLink(const std::shared_ptr<GameSession>& session, int activity_kind);

// The two requests on the game link; true when sent.
bool RequestCrossServerId(GameSession& session);
bool RequestCrossLoginInfo(GameSession& session);

// Connects the cross-server link to the game link's host and port.
bool ConnectCrossSocket(const std::shared_ptr<GameSession>& session);

// Opening packet and Cross_login; true when both went out.
bool SendCrossLogin(GameSession& session);
// cross_state 1 while logging in; 2 only when the server answered with success.
bool CrossLogin(GameSession& session);

// The cross-server session is over: its buffer, state 4 and the login ticket
// (sid, info, time, hash) emptied; the id list stays.
void MarkCrossLinkLost(GameSession& session);

// The Cross_login parameters from the held ticket ("{}" when info or hash was
// never received, so that the request goes out without fields).
std::string CrossLoginParams(const CrossLoginBlock& ticket);

}  // namespace session
