/*
 * Declares the Mail module's switch and the two handlers that have work to do. The other mail
 * answers go to IgnoreAnswer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Mail module's switch.
void HandleMailResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

void OnMailGetList(session::GameSession& session, const protocol::JsonValue& answer);
void OnMailGetUnreadList(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
