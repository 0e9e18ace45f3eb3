#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// The dawn cave's forgings of a pass (自动晓月洞天), without ingots and while no timed
// event is due: collects a finished forging, then forges as often as the server allows;
// three forgings in a row without an answer end the run.
void RunAwakeForge(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
