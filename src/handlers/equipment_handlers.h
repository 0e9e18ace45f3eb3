#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Equipment module's switch.
void HandleEquipmentResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer);

void OnEquipmentGetAllStrengthenQueues(session::GameSession& session,
                                       const protocol::JsonValue& answer);
void OnEquipmentMaking(session::GameSession& session, const protocol::JsonValue& answer);
void OnEquipmentStrengthen(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
