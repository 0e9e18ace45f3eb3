/*
 * Declares the Raid switch and handlers that set and clear the sweep countdown and mark Start and
 * Stop as answered.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Raid module's switch: the mission sweep's countdown.
void HandleRaidResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

void OnRaidGetLatestRaid(session::GameSession& session, const protocol::JsonValue& answer);
void OnRaidStart(session::GameSession& session, const protocol::JsonValue& answer);
void OnRaidStop(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
