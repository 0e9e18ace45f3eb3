#pragma once

#include <cstdint>
#include <string>

#include "session/game_session.h"

namespace combat {

// The item requests of the side quests, on the game link, 5 s each; 1 when sent. Both
// answers set the answered flag. `items` is the JSON text of an array of {pos, num}.

// Hands a side quest in with the items it takes ("[]" for none).
int RequestReceiveSideQuestAward(session::GameSession& session, int32_t side_quest_id,
                                 const std::string& items);
// Makes `make_num` of an item from the material stacks listed.
int RequestEquipmentMaking(session::GameSession& session, const std::string& items,
                           int32_t new_item_id, int32_t make_num, int32_t making_type);

}  // namespace combat
