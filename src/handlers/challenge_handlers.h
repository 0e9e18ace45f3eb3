/*
 * Declares the Challenge module's switch and eight action handlers, each taking the session to
 * update and the parsed answer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Challenge module's switch.
void HandleChallengeResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer);

// Auto and Enter accept their answers without changing the session.
void OnChallengeAuto(session::GameSession& session, const protocol::JsonValue& answer);
void OnChallengeEnter(session::GameSession& session, const protocol::JsonValue& answer);
void OnChallengeGetAwards(session::GameSession& session, const protocol::JsonValue& answer);
void OnChallengeGetMissionInfos(session::GameSession& session, const protocol::JsonValue& answer);
void OnChallengeGetSetInfos(session::GameSession& session, const protocol::JsonValue& answer);
void OnChallengeGetStar(session::GameSession& session, const protocol::JsonValue& answer);
// Only marks the session's reply as answered; the answer's content is not read.
void OnChallengeHeroAddLevel(session::GameSession& session, const protocol::JsonValue& answer);
void OnChallengeHeroInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
