#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Despair_land module's switch.
void HandleDespairLandResponse(session::GameSession& session, const std::string& action,
                               const protocol::JsonValue& answer);

void OnDespairLandEnter(session::GameSession& session, const protocol::JsonValue& answer);
void OnDespairLandGetInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnDespairLandReset(session::GameSession& session, const protocol::JsonValue& answer);
void OnDespairLandUnlock(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
