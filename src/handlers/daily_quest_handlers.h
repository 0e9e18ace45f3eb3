#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Daily_quest module's switch.
void HandleDailyQuestResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer);

// Sends Daily_quest.Award for an award id and waits; 1 when sent, 0 when refused.
int RequestDailyQuestAward(session::GameSession& session, int32_t award_id);

void OnDailyQuestActiveNumChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnDailyQuestAward(session::GameSession& session, const protocol::JsonValue& answer);
void OnDailyQuestDailyQuestInfoForLogin(session::GameSession& session,
                                        const protocol::JsonValue& answer);
void OnDailyQuestInfo(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
