#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Charts module's switch: every ranking answer is kept for the daily helper.
void HandleChartsResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer);

void OnChartsActiveCharts(session::GameSession& session, const protocol::JsonValue& answer);
void OnChartsFameCharts(session::GameSession& session, const protocol::JsonValue& answer);
void OnChartsFightNumCharts(session::GameSession& session, const protocol::JsonValue& answer);
void OnChartsGroupCharts(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
