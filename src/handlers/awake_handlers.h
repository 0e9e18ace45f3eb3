/*
 * Declares the Awake answer switch and a handler for each of its four actions.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Awake module's switch.
void HandleAwakeResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

void OnAwakeAllAwake(session::GameSession& session, const protocol::JsonValue& answer);
void OnAwakeFinish(session::GameSession& session, const protocol::JsonValue& answer);
void OnAwakeForge(session::GameSession& session, const protocol::JsonValue& answer);
// Raises answered, stores the flower count and keeps the answer in the shared slot.
void OnAwakeForgeInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
