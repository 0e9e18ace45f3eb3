/*
 * Declares the Buddy module's entry point and one handler per Buddy action. HandleBuddyResponse
 * takes the action name with the parsed answer, and each handler takes the game session it may
 * update together with that answer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Buddy module's switch.
void HandleBuddyResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

// Each handler can also be called directly with a session and an answer for its own action,
// without going through the switch.
void OnBuddyAssistsChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddyChooseSupportTactical(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddyChooseTactical(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddyFormInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddyGetAllTrainBuddies(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddyNotifyBuddyChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddySwapForm(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddyTrain(session::GameSession& session, const protocol::JsonValue& answer);
void OnBuddyUpForm(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
