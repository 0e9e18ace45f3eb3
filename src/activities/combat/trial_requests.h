#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace combat {

// The trial tower's requests; each 1 when sent, 0 when refused.
int RequestTrialGetBaseInfo(session::GameSession& session);
int RequestTrialGetTrialInfo(session::GameSession& session, int32_t trial_id);
int RequestTrialRefresh(session::GameSession& session, int32_t trial_id);
int RequestTrialAuto(session::GameSession& session, int32_t trial_id);

}  // namespace combat
