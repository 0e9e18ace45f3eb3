#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Fight_beast module's switch.
void HandleFightBeastResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer);

void OnFightBeastAllFightBeasts(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
