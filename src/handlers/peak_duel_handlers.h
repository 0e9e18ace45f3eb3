/*
 * Declares the Peak_duel switch and the two handlers that keep its Get_info and My_supports
 * answers in separate shared slots.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Peak_duel module's switch.
void HandlePeakDuelResponse(session::GameSession& session, const std::string& action,
                            const protocol::JsonValue& answer);

void OnPeakDuelGetInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnPeakDuelMySupports(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
