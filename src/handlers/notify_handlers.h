/*
 * Declares the Notify module's switch and the handlers it calls, in two groups: the camp contest
 * and the player's changing values. The activity notices in the same switch go to engine functions
 * rather than to handlers declared here.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Notify module's switch: timed events, the camp contest and the changes of
// the player's values that the server pushes at any time.
void HandleNotifyResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer);

// The camp contest.
void OnNotifyCampFinalReady(session::GameSession& session, const protocol::JsonValue& answer);
// Final support, leave and top notices have empty handlers, so their content is dropped.
void OnNotifyCampFinalSupport(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyCampJoin(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyCampLeave(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyCampOpponentInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyCampPerResult(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyCampTop(session::GameSession& session, const protocol::JsonValue& answer);

// The player's values.
void OnNotifyCoinsChange(session::GameSession& session, const protocol::JsonValue& answer);
// Each value-change handler is reached through the switch's table under its own Notify action
// name.
void OnNotifyExtraPhysicalChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyFameChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyFuncKeyChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyIngotChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyItemChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyMissionKeyChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyPhysicalChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyQuestChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyRaidGetAwards(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifyRoleExpChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifySkillPointChange(session::GameSession& session, const protocol::JsonValue& answer);
void OnNotifySoulChange(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
