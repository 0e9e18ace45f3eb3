/*
 * Declares the trial tower's switch and its four handlers, each taking the session and one answer:
 * auto challenge, base info, trial info and refresh.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The trial tower's switch.
void HandleTrialResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

void OnTrialAuto(session::GameSession& session, const protocol::JsonValue& answer);
void OnTrialGetBaseInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnTrialGetTrialInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnTrialRefresh(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
