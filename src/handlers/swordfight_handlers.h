/*
 * Declares the sword tournament module's switch, which picks a handler by action name, and its
 * five handlers. They cover the player's standing info, a number change, the opponent's info, and
 * starting and stopping a match. Each handler takes the session and the server's answer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The sword tournament's switch: the player's standing, the match and the opponent.
void HandleSwordfightResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer);

void OnSwordfightGetInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnSwordfightNumChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnSwordfightOpponentInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnSwordfightStartMatch(session::GameSession& session, const protocol::JsonValue& answer);
void OnSwordfightStopMatch(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
