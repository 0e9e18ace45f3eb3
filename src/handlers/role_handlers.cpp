/*
 * Applies answers of the Role module to the session's player, role list and response slots.
 * Several handlers only raise responses.answered. OnRoleGetAllBuddies rebuilds session.roles from
 * scratch. OnRoleGetRoleInfo only updates an entry already there, so a role's stats land only
 * after the buddy list holds that role. Fighter counts build up in a kept map, and the sum of that
 * map becomes the player's fight power.
 */
#include "handlers/role_handlers.h"

#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleRoleResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  // Actions are matched by exact string, one after another. An action not listed falls through,
  // and the session is left unchanged.
  if (action == "Add_team_cooperate_level") return OnRoleAddTeamCooperateLevel(session, answer);
  if (action == "Get_all_buddies") return OnRoleGetAllBuddies(session, answer);
  if (action == "Get_main_role_data") return OnRoleGetMainRoleData(session, answer);
  if (action == "Get_module_fighter_num") return OnRoleGetModuleFighterNum(session, answer);
  if (action == "Get_other_player_info") return OnRoleGetOtherPlayerInfo(session, answer);
  if (action == "Get_role_info") return OnRoleGetRoleInfo(session, answer);
  if (action == "Get_team_cooperate") return OnRoleGetTeamCooperate(session, answer);
  if (action == "Get_skeleton") return OnRoleGetSkeleton(session, answer);
  if (action == "Train_skeleton") return OnRoleTrainSkeleton(session, answer);
  if (action == "Save_skeleton") return OnRoleSaveSkeleton(session, answer);
}

void OnRoleAddTeamCooperateLevel(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnRoleGetAllBuddies(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.buddies_loaded = 1;
  const protocol::JsonValue buddies = protocol::JsonGetMember(answer, "buddies");
  const int n = protocol::JsonArrayLength(buddies);
  // One extra slot is made for the main role, which always sits at index 0 and is taken from
  // session.player with is_in_team forced to 1. For example, 3 buddies give 4 entries, and buddy i
  // goes to index i + 1.
  std::vector<session::RoleEntry> roles(static_cast<size_t>(n) + 1);
  roles[0].role_id = session.player.role_id;
  roles[0].level = session.player.level;
  roles[0].is_in_team = 1;
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue buddy = protocol::JsonArrayElement(buddies, i);
    session::RoleEntry& role = roles[static_cast<size_t>(i) + 1];
    role.role_id = ReadInt(buddy, "role_id");
    role.level = ReadInt(buddy, "level");
    role.is_in_team = ReadInt(buddy, "is_in_team");
  }
  // The whole list is replaced by freshly built entries, so stats read earlier by
  // OnRoleGetRoleInfo are not carried over.
  session.roles = std::move(roles);
}

void OnRoleGetMainRoleData(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.friend_point = ReadInt(answer, "friend_point");
  session.player.soul = ReadInt(answer, "soul");
  session.player.voucher = ReadInt(answer, "voucher");
}

void OnRoleGetModuleFighterNum(session::GameSession& session, const protocol::JsonValue& answer) {
  protocol::JsonValue& map = session.responses.fighter_nums;
  const protocol::JsonValue nums = protocol::JsonGetMember(answer, "fighter_nums");
  const int n = protocol::JsonArrayLength(nums);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue element = protocol::JsonArrayElement(nums, i);
    // Counts are keyed by fighter_type written as a decimal string. A type in this answer
    // overwrites its old count, and types missing from the answer keep the count they had.
    protocol::JsonSetMember(map, std::to_string(ReadInt(element, "fighter_type")),
                            ReadInt(element, "fighter_num"));
  }
  // Every stored type is summed, not just those in this answer. The sum is kept in 64 bits and
  // then narrowed to 32 bits. For example, a map of {"1": 3, "2": 5} gives a fight power of 8.
  int64_t sum = 0;
  for (const std::string& type : protocol::JsonMemberNames(map)) sum += ReadInt(map, type);
  session.player.fight_power = static_cast<int32_t>(sum);
  // Clears the player-info refresh flag once fight power has been recomputed.
  session.run_state.refresh_player_info = 0;
}

void OnRoleGetOtherPlayerInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // Uses the second shared slot. A caller waiting for "Role.Get_other_player_info" gets this
  // answer back when it resumes.
  KeepSharedAnswer(session, SharedSlot::kSecond, "Role.Get_other_player_info", answer);
}

void OnRoleGetRoleInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // The role id is read as a real number and matched with NumbersEqual. An id that matches no
  // entry changes nothing.
  const double role_id = ReadReal(answer, "role_id");
  for (session::RoleEntry& role : session.roles) {
    if (!NumbersEqual(role.role_id, role_id)) continue;
    role.level = ReadInt(answer, "level");
    role.exp = ReadInt(answer, "exp");
    // The experience cap does not come from the answer. It is looked up by role and the new level.
    role.max_exp = ExpForLevel(role.role_id, role.level);
    role.health = ReadInt(answer, "health");
    role.attack = ReadInt(answer, "attack");
    role.defend = ReadInt(answer, "defend");
    role.cultivation = ReadInt(answer, "cultivation");
    role.speed = ReadInt(answer, "speed");
    role.fight_num = ReadInt(answer, "fight_num");
    // Only the first matching entry is updated.
    return;
  }
}

void OnRoleGetTeamCooperate(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.friend_point = ReadInt(answer, "friend_point");
  KeepAnswer(session.responses.team_cooperate, answer);
}

void OnRoleGetSkeleton(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Role.Get_skeleton", answer);
}

// Raises answered before keeping the answer in the second shared slot under its own key.
void OnRoleTrainSkeleton(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  KeepSharedAnswer(session, SharedSlot::kSecond, "Role.Train_skeleton", answer);
}

void OnRoleSaveSkeleton(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

}  // namespace handlers
