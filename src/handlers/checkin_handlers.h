/*
 * Declares the Checkin module's switch and its two handlers, each taking the session to update and
 * the server's answer.
 */
#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Checkin module's switch.
void HandleCheckinResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer);

void OnCheckinGetInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnCheckinCheckin(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
