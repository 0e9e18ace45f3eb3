/*
 * Declares the Array_soul answer switch and its three action handlers.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Array_soul module's switch.
void HandleArraySoulResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer);

void OnArraySoulAllArraySoul(session::GameSession& session, const protocol::JsonValue& answer);
// Raises the answered flag and logs the summoned array soul's name.
void OnArraySoulGeneralCall(session::GameSession& session, const protocol::JsonValue& answer);
void OnArraySoulRefine(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
