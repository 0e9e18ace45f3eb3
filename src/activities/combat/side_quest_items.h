#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The item work of the side quests, on the session's own model of bag and warehouse.

// Hands a quest's items in when the bag holds enough: the stacks of the item in list
// order (GET_ITEM, MAKE_ITEM), or the first item of the quest's type strengthened to
// its level (STRENGTHEN_ITEM). For the first two `held` receives the number counted.
// 1 when handed in and answered; then the handed amounts leave the live item list.
int TurnInSideQuest(session::GameSession& session, int32_t side_quest_id, int32_t& held);

// Makes up to `count` of an item (no limit at 0 or less; at most 10) from its recipe's
// five material pairs, the largest stack of each material; 1 when answered.
int MakeQuestItem(session::GameSession& session, int32_t item_id, int32_t count);

// The work on a STRENGTHEN_ITEM quest under way: hands it in when it can, else
// strengthens the highest item of its type (above level 0) level by level toward the
// quest's value. 1 when handed in; 0 when the work ends for this pass; -1 when a
// strengthening went unanswered.
int StrengthenQuestItem(session::GameSession& session, int32_t side_quest_id, int32_t value);

}  // namespace combat
