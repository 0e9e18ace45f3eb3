#pragma once

#include <cstdint>
#include <memory>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace events {

// The guild school (帮派学院) of a pass, for a guild member once a notification has
// opened it: into the school's room, a free seat, and the open questions answered
// from GroupSchoolQuestionList until the class is over; then back to the town. The
// user's "停止挂机" does not end the class.
void RunGroupSchool(std::shared_ptr<session::GameSession>& current);

// However far off the server's open_time lies, the routine leaves the class this long
// after it entered: the wait for the answering time and the class itself.
constexpr int64_t kGroupSchoolStayLimitMs = (305 + 1200) * 1000;

// The first seat, from 1 to 32, that no entry of `players` sits on; 0 when all are taken.
int32_t FirstFreeSeat(const protocol::JsonValue& players);

}  // namespace events
