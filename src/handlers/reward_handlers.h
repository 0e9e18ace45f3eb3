#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The bounty board's switch: the daily and the racing bounties.
void HandleRewardResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer);

void OnRewardGetAllRewardList(session::GameSession& session, const protocol::JsonValue& answer);
void OnRewardSendRacingRewardChangeForOnePlayer(session::GameSession& session,
                                                const protocol::JsonValue& answer);

}  // namespace handlers
