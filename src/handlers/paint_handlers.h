/*
 * Declares the Paint switch and its handlers; the switch chooses one by action name, and Info
 * keeps its answer in the first shared slot.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Paint module's switch.
void HandlePaintResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

void OnPaintGeneralPaint(session::GameSession& session, const protocol::JsonValue& answer);
void OnPaintInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnPaintIngotPaint(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
