#pragma once

#include <cstdint>
#include <functional>

#include "session/game_session.h"

namespace events {

// A whole number drawn uniformly from low..high, both included.
using PointDraw = std::function<int(int low, int high)>;

// After an activity entered a town again: one Town.Move to a spot 1 to 100 units
// beyond the town's standing point (TownList columns 7 and 8) on each axis, unless
// the character already stands within 200 units of it on both. 1 when near or the
// move went out; 0 when the town has no row or no point, or the request was refused.
// Without `draw` the spot is drawn at random.
int WalkToTownPoint(session::GameSession& session, int32_t town_id, const PointDraw& draw = {});

}  // namespace events
