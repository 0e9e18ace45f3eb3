#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// The side-quest requests on the game link, each awaiting its own answer for 5 s;
// 1 when sent, 0 when refused.
// The quests held and not yet awarded, kept in the side-quest slot.
int RequestSideQuestGetNoAwardSideQuestList(session::GameSession& session);
// Every quest awarded so far, kept in the second shared slot.
int RequestSideQuestGetAllAwardedSideQuestList(session::GameSession& session);
// Its answer sets the answered flag.
int RequestSideQuestReceiveSideQuest(session::GameSession& session, int32_t side_quest_id);

}  // namespace chores
