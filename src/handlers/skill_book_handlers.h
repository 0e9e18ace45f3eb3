/*
 * Declares the skill-book switch and its one visit handler, which logs the pages received.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The skill-book visits' switch.
void HandleSkillBookResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer);

void OnSkillBookVisit(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
