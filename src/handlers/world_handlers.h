#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The World module's switch: the chat lines.
void HandleWorldResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

void OnWorldChat(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
