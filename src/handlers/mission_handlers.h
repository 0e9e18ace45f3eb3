/*
 * Declares the Mission module's switch and the four handlers that keep or log answers. Its other
 * actions are ignored in the switch's table.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Mission module's switch (the city missions).
void HandleMissionResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer);

void OnMissionEnter(session::GameSession& session, const protocol::JsonValue& answer);
void OnMissionGetAwards(session::GameSession& session, const protocol::JsonValue& answer);
void OnMissionGetMissionInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnMissionGetTreasureState(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
