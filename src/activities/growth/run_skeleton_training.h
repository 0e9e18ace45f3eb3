#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// Spends the talismans on the skeleton training of the chosen role, saving every result
// (a pending one first), up to the cap of player level x 4 + 20; found at the cap, it
// switches itself off in the record.
void RunSkeletonTraining(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
