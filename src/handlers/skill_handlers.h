/*
 * Declares the skills switch and its two handlers, one for info and one for point upgrades.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The skills' switch.
void HandleSkillResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

void OnSkillGetAllSkillsInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnSkillAddBaseSkillPoint(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
