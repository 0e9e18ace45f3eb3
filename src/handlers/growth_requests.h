#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace handlers {

// The senders the character panels use; each waits for its answer and gives 1
// when the request was sent, 0 when refused or the send failed.
int RequestMainRoleData(session::GameSession& session);
int RequestGroupDetailedInfo(session::GameSession& session);
// The player's own role when `given` is 0.
int RequestRoleGetRoleInfo(session::GameSession& session, int32_t role_id, int given);
int RequestTeamCooperate(session::GameSession& session);
// Skeleton training; `is_save` 1 keeps the pending values.
int RequestRoleGetSkeleton(session::GameSession& session, int32_t role_id);
int RequestRoleTrainSkeleton(session::GameSession& session, int32_t pos, int32_t train_type,
                             int32_t role_id);
int RequestRoleSaveSkeleton(session::GameSession& session, int32_t role_id, int32_t is_save);
// The fight number of a module's fighters; nothing reads the answer but its handler.
int RequestRoleGetModuleFighterNum(session::GameSession& session, int fighter_type);
int RequestGroupGetStudyInfo(session::GameSession& session);
int RequestChallengeHeroInfo(session::GameSession& session);
// Sets the numeric result to -1 first.
int RequestEquipmentStrengthen(session::GameSession& session, int32_t pos, int32_t queue_id);

// The longest cool-down in seconds a strengthening queue reaches at a player level.
int32_t StrengthenQueueCap(int32_t level);
// The 1-based number of the first strengthening queue whose cool-down is below
// the level's queue cap minus 30 s; 0 when every queue is busy.
int FindFreeStrengthenQueue(const session::GameSession& session);

}  // namespace handlers
