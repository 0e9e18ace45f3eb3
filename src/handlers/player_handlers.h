#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Player module's switch; `link` is 0 for the game link, 1 for the
// cross-server link.
void HandlePlayerResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer, int link);

void OnPlayerCheck(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerClose(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerGetCrossLoginInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerGetCrossServerId(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerGetRuneInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerGetVipLevel(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerIngotToCoins(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerLogin(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerReLogin(session::GameSession& session, const protocol::JsonValue& answer);
void OnPlayerCrossLogin(session::GameSession& session, const protocol::JsonValue& answer, int link);

// The parameters of Player.Login from the session's login ticket.
std::string LoginRequestParams(const session::LoginParams& params);

// Logs in again on the game link with the session's login ticket and waits up
// to 15 s; 1 when sent and a player id came back, else 0.
int ResendPlayerLogin(session::GameSession& session);

// Player.Info with "{}": its answer refreshes the player's values. The request's result.
int RequestPlayerInfo(session::GameSession& session);

}  // namespace handlers
