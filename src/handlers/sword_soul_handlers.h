/*
 * Declares the sword-soul switch and its handlers. Draw and Move share a slot; Get_info keeps its
 * answer separately.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The sword souls' switch.
void HandleSwordSoulResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer);

// Keeps its answer in the first shared slot under "Sword_soul.Draw".
void OnSwordSoulDraw(session::GameSession& session, const protocol::JsonValue& answer);
void OnSwordSoulGetInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnSwordSoulMove(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
