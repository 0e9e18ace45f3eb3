/*
 * Declares the Camp module's switch and its five per-action handlers, each taking the session to
 * update and the server's answer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Camp module's switch.
void HandleCampResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

// Each handler can be called directly, bypassing the switch.
void OnCampFinalWatch(session::GameSession& session, const protocol::JsonValue& answer);
void OnCampGetSidesInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnCampJoin(session::GameSession& session, const protocol::JsonValue& answer);
void OnCampLeave(session::GameSession& session, const protocol::JsonValue& answer);
void OnCampStartMatch(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
