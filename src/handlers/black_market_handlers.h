/*
 * Declares the Black_market answer switch with its purchase and info handlers.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Black_market module's switch.
void HandleBlackMarketResponse(session::GameSession& session, const std::string& action,
                               const protocol::JsonValue& answer);

// Raises the answered flag and stores whether the purchase succeeded.
void OnBlackMarketBuy(session::GameSession& session, const protocol::JsonValue& answer);
void OnBlackMarketInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
