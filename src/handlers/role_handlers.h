/*
 * Declares the Role module's switch and one handler for each action it routes. The switch picks
 * the handler by exact action name. Each handler takes the session and the answer, and writes into
 * the session only.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Role module's switch.
void HandleRoleResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

void OnRoleAddTeamCooperateLevel(session::GameSession& session, const protocol::JsonValue& answer);
// Rebuilds session.roles, with the main role at index 0 and the buddies after it.
void OnRoleGetAllBuddies(session::GameSession& session, const protocol::JsonValue& answer);
void OnRoleGetMainRoleData(session::GameSession& session, const protocol::JsonValue& answer);
void OnRoleGetModuleFighterNum(session::GameSession& session, const protocol::JsonValue& answer);
void OnRoleGetOtherPlayerInfo(session::GameSession& session, const protocol::JsonValue& answer);
// Updates only a role already present in session.roles, so it needs the buddy list first.
void OnRoleGetRoleInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnRoleGetTeamCooperate(session::GameSession& session, const protocol::JsonValue& answer);
void OnRoleGetSkeleton(session::GameSession& session, const protocol::JsonValue& answer);
void OnRoleTrainSkeleton(session::GameSession& session, const protocol::JsonValue& answer);
void OnRoleSaveSkeleton(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
