#pragma once

#include <memory>

#include "session/game_session.h"

namespace combat {

// The despair land (绝望之地) of a pass: spends the land power turn by turn on a chosen
// map, else the map after the highest passed one (opening its land with keys), else
// the highest passed map with entries left; sweeps three-star maps, fights the others
// round by round and draws the awards. Ends when the power is spent, no map is left,
// a timed event falls due, or a turn leaves the power as it was.
void RunDespairLand(std::shared_ptr<session::GameSession>& current);

}  // namespace combat
