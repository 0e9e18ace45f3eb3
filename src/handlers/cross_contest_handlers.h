#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Cross_contest module's switch.
void HandleCrossContestResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer);

void OnCrossContestMatchInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnCrossContestNotifyBattleRes(session::GameSession& session,
                                   const protocol::JsonValue& answer);

}  // namespace handlers
