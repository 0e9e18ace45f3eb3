/*
 * Declares the World_situation module's switch and the handler for its Info answer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The World_situation module's switch.
void HandleWorldSituationResponse(session::GameSession& session, const std::string& action,
                                  const protocol::JsonValue& answer);

void OnWorldSituationInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
