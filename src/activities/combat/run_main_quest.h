#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// Follows the main quest step by step: hands a finished quest in, reports a town or NPC
// quest in its town, or runs the quest's city mission; goes on at once while a step
// moves the quest on.
void RunMainQuest(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
