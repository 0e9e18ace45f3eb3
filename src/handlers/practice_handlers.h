#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Practice module's switch: the player's practice state and its countdown.
void HandlePracticeResponse(session::GameSession& session, const std::string& action,
                            const protocol::JsonValue& answer);

void OnPracticeStartPractice(session::GameSession& session, const protocol::JsonValue& answer);
void OnPracticePractice(session::GameSession& session, const protocol::JsonValue& answer);
void OnPracticeEndPractice(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
