/*
 * Declares the soul-lock switch and its handlers for activation, info and saving.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The soul lock's switch.
void HandleSoulResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

void OnSoulActivateBlock(session::GameSession& session, const protocol::JsonValue& answer);
void OnSoulGetInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnSoulSave(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
