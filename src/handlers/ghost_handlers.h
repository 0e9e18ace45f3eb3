/*
 * Declares how answers of the ghost module and of the God_casting module reach the session: one
 * switch per module takes the action text with the parsed answer, and the ghost actions each have
 * their own reader. Each reader takes the session to update and the answer of one action.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The shadow world's switch.
void HandleGhostResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);
// God_casting's answers change nothing; the switch only knows them.
void HandleGodCastingResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer);

// Readers for the ghost actions, one per action name. They take the switch's arguments minus the
// action text, so a switch can pass the answer on unchanged.
void OnGhostClean(session::GameSession& session, const protocol::JsonValue& answer);
void OnGhostGetAllGhost(session::GameSession& session, const protocol::JsonValue& answer);
void OnGhostGetGhost(session::GameSession& session, const protocol::JsonValue& answer);
void OnGhostGetGhostMissionList(session::GameSession& session, const protocol::JsonValue& answer);
void OnGhostQuickClean(session::GameSession& session, const protocol::JsonValue& answer);
void OnGhostResetGhostMission(session::GameSession& session, const protocol::JsonValue& answer);
void OnGhostResolve(session::GameSession& session, const protocol::JsonValue& answer);
void OnGhostGeneralCallPsychic(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
