#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// Raises one learn type of the guild study by a level (the type's wire value from the
// definition's constants); its answer sets the answered flag. 1 when sent.
int RequestGroupLearn(session::GameSession& session, int64_t learn_type);

}  // namespace chores
