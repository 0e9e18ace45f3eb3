/*
 * Declares the side-quest switch and its handlers. The two rewarded lists are kept in shared
 * slots; the other answers use a dedicated member or the answered flag.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The side quests' switch.
void HandleSideQuestResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer);

void OnSideQuestGetNoAwardSideQuestList(session::GameSession& session,
                                        const protocol::JsonValue& answer);
// Keeps its answer in the first shared slot under "Side_quest.Get_awarded_side_quest_list".
void OnSideQuestGetAwardedSideQuestList(session::GameSession& session,
                                        const protocol::JsonValue& answer);
void OnSideQuestGetAllAwardedSideQuestList(session::GameSession& session,
                                           const protocol::JsonValue& answer);
void OnSideQuestReceiveAward(session::GameSession& session, const protocol::JsonValue& answer);
void OnSideQuestReceiveSideQuest(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
