/*
 * Builds and sends the requests that the character panels and routines use, and works out which
 * equipment strengthening queue is free. Every sender goes through SendRequestAndWait, which waits
 * for the answer, and the local Send helper folds its result to 1 or 0. Parameters are written
 * with RequestParams, so each value stays inside its JSON member. FindFreeStrengthenQueue reads
 * the player's level and the session's list of strengthening cool-downs.
 */
#include "handlers/growth_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace handlers {

namespace {

int Send(session::GameSession& s, const char* module, const char* action,
         const std::string& params) {
  // Any nonzero result becomes 1, so callers only ever see 1 or 0.
  return protocol::SendRequestAndWait(s, module, action, params) != 0 ? 1 : 0;
}

}  // namespace

int RequestMainRoleData(session::GameSession& s) {
  return Send(s, "Role", "Get_main_role_data", "{}");
}

int RequestGroupDetailedInfo(session::GameSession& s) {
  return Send(s, "Group", "Get_detailed_info", "{}");
}

int RequestRoleGetRoleInfo(session::GameSession& s, int32_t role_id, int given) {
  // When given is 0, role_id is ignored and the player's own role is asked for.
  return Send(s, "Role", "Get_role_info",
              RequestParams({{"role_id", given ? role_id : s.player.role_id}}));
}

int RequestTeamCooperate(session::GameSession& s) {
  return Send(s, "Role", "Get_team_cooperate", "{}");
}

int RequestRoleGetSkeleton(session::GameSession& s, int32_t role_id) {
  return Send(s, "Role", "Get_skeleton", RequestParams({{"role_id", role_id}}));
}

int RequestRoleTrainSkeleton(session::GameSession& s, int32_t pos, int32_t train_type,
                             int32_t role_id) {
  return Send(s, "Role", "Train_skeleton",
              RequestParams({{"pos", pos}, {"train_type", train_type}, {"role_id", role_id}}));
}

int RequestRoleSaveSkeleton(session::GameSession& s, int32_t role_id, int32_t is_save) {
  return Send(s, "Role", "Save_skeleton",
              RequestParams({{"role_id", role_id}, {"is_save", is_save}}));
}

int RequestRoleGetModuleFighterNum(session::GameSession& s, int fighter_type) {
  return Send(s, "Role", "Get_module_fighter_num", RequestParams({{"fighter_type", fighter_type}}));
}

int RequestGroupGetStudyInfo(session::GameSession& s) {
  return Send(s, "Group", "Get_study_info", "{}");
}

int RequestChallengeHeroInfo(session::GameSession& s) {
  return Send(s, "Challenge", "Hero_info", "{}");
}

int RequestEquipmentStrengthen(session::GameSession& s, int32_t pos, int32_t queue_id) {
  // Reset before sending, so a -1 seen after the wait cannot be left over from an earlier request.
  s.responses.number = -1;
  return Send(s, "Equipment", "Strengthen", RequestParams({{"pos", pos}, {"queue_id", queue_id}}));
}

// Steps by level: level 12 gives 1200 s, level 31 and above gives 7200 s, and a level of 0 or less
// gives 30 s.
int32_t StrengthenQueueCap(int32_t level) {
  if (level <= 0) return 30;
  if (level <= 10) return 600;
  if (level <= 15) return 1200;
  if (level <= 20) return 1800;
  if (level <= 30) return 3600;
  return 7200;
}

int FindFreeStrengthenQueue(const session::GameSession& s) {
  // At level 0 or below this is 0, so only a negative cool-down counts as free.
  const int32_t free_below = StrengthenQueueCap(s.player.level) - 30;
  const std::vector<int32_t>& cooldowns = s.timers.strengthen_cooldowns;
  for (size_t i = 0; i < cooldowns.size(); ++i) {
    // Worked example: at level 12 with cool-downs {1500, 900}, the limit is 1170, so queue 1 is
    // busy and 2 is returned.
    if (cooldowns[i] < free_below) return static_cast<int>(i) + 1;
  }
  // Also the result for an empty cool-down list.
  return 0;
}

}  // namespace handlers
