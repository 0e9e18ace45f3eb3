/*
 * Declares the Prop switch and its one handler, which only sets the answered flag.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Prop module's switch.
void HandlePropResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

void OnPropOpenBox(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
