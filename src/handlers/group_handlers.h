/*
 * Declares the guild module's switches and the readers they call. A switch takes the action text
 * and the answer, while a reader takes only the answer, so a switch forwards it unchanged.
 * Group_fight has a switch but no reader of its own.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The switches of the guild, its gods and the guild battle.
void HandleGroupResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);
// Get_gods_info is the only agora action with a reader; the agora switch handles every other
// action without effect.
void HandleGroupAgoraResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer);
// The guild battle's answers change nothing.
void HandleGroupFightResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer);

// Readers for the Group actions, then the single Group_agora one; being public, they can also be
// called without going through a switch.
void OnGroupDonation(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupGetDetailedInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupGetDonationList(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupGetStudyInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupLearn(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupAgoraGetGodsInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
