#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "session/game_session.h"

namespace growth {

// The level of the first role of the partner list with the id; -1 when none has it.
int32_t FindOwnRole(const session::GameSession& session, int32_t role_id);

// The base-skill type of a level member; 0 for any other name.
int32_t BaseSkillColumn(std::string_view member);

struct AffordableLevels {
  int32_t count = 0;
  int32_t points_left = 0;
};
// The levels the skill points pay for from `level` up, staying below the role's level;
// the points must lie strictly above each level's cost.
AffordableLevels CountAffordableBaseSkillLevels(const session::GameSession& session, int32_t level,
                                                int32_t role_level);

// Spends the skill points on the base skills of the listed roles, in each role's
// entry order, all affordable levels of a base skill in one request.
void RunBaseSkills(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
