#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace growth {

// The growth routines' senders; each waits for its own answer with the default wait and
// gives 1 when the request went out, 0 when refused or the send failed.
int RequestPaintInfo(session::GameSession& session);
int RequestPaintGeneralPaint(session::GameSession& session, int32_t item_pos, int32_t paint_type);
int RequestPaintIngotPaint(session::GameSession& session, int32_t item_pos, int32_t paint_type);
int RequestSkillBookVisit(session::GameSession& session, int32_t item_pos);
int RequestRoleAddTeamCooperateLevel(session::GameSession& session, int32_t team_cooperate_type);
int RequestBuddyGetAllTrainBuddies(session::GameSession& session);
int RequestBuddyTrain(session::GameSession& session, int32_t pos, int32_t role_id,
                      int32_t train_type);
int RequestSkillGetAllSkillsInfo(session::GameSession& session);
int RequestSkillAddBaseSkillPoint(session::GameSession& session, int32_t role_id, int32_t point,
                                  int32_t base_skill_type);

}  // namespace growth
