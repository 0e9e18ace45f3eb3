/*
 * Declares the Prison_rabbit switch and the handlers for its award, catch and rabbit list answers.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Prison_rabbit module's switch.
void HandlePrisonRabbitResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer);

void OnPrisonRabbitAward(session::GameSession& session, const protocol::JsonValue& answer);
void OnPrisonRabbitCatch(session::GameSession& session, const protocol::JsonValue& answer);
// Serves both Info and Send_surplus_rabbit_info.
void OnPrisonRabbitInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
