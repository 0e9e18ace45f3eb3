/*
 * Declares the sword divination switch, plus its info handler and its per-divination handler.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The sword divination's switch.
void HandleSwordDivinationResponse(session::GameSession& session, const std::string& action,
                                   const protocol::JsonValue& answer);

void OnSwordDivinationInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnSwordDivinationDivination(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
