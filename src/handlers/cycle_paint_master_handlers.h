#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Cycle_paint_master module's switch.
void HandleCyclePaintMasterResponse(session::GameSession& session, const std::string& action,
                                    const protocol::JsonValue& answer);

void OnCyclePaintMasterInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnCyclePaintMasterPaint(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
