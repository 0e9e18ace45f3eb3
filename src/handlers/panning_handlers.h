/*
 * Declares the Panning switch and the handlers it calls: Info stores the dig state and
 * Notify_mining logs each find.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Panning module's switch (the gold rush).
void HandlePanningResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer);

void OnPanningInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnPanningNotifyMining(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
