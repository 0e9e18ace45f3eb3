/*
 * Declares the Kendo module's switch and its single handler, the one for the Info answer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Kendo module's switch.
void HandleKendoResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

void OnKendoInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
