#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// Works the side quests held and not yet awarded, from the last to the first: a quest
// under way by its kind (city missions, items, strengthening, bounty fights), a finished
// one handed in; new ones are received when none is held. Ends by asking for the list
// again.
void RunSideQuests(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
