#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Flower module's switch.
void HandleFlowerResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer);

void OnFlowerGetFlowerInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnFlowerGetOfflineFlowerInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnFlowerSend(session::GameSession& session, const protocol::JsonValue& answer);

// 1 when the request went out and its wait ended, 0 when refused.
int RequestFlowerReadFlower(session::GameSession& session, int64_t id);

}  // namespace handlers
