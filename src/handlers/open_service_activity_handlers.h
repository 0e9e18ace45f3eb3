#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Open_service_activity module's switch: its one answer is known and ignored.
void HandleOpenServiceActivityResponse(session::GameSession& session, const std::string& action,
                                       const protocol::JsonValue& answer);

}  // namespace handlers
