#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Worship module's switch (the hall of fame).
void HandleWorshipResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer);

void OnWorshipCelebritys(session::GameSession& session, const protocol::JsonValue& answer);
void OnWorshipWorship(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
