#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The special partner quests' switch: every answer it knows is ignored.
void HandleSpecialBuddyQuestResponse(session::GameSession& session, const std::string& action,
                                     const protocol::JsonValue& answer);

}  // namespace handlers
