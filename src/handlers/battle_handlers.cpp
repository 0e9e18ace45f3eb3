/*
 * Fills the session's battle record from Battle answers, which a dispatch table maps to their
 * handlers. Start answers rebuild the readiness list and find the player's side, job and position;
 * ready notices strike ids off that list; round answers store the status and round and log the
 * player's result; the fightnum answer is kept. Ready notices can only remove ids that a
 * Start_battle answer put in the list.
 */
#include "handlers/battle_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr const char* kTag = "[战斗]";

// Whether any entry of an answer's list has the player's id.
bool ListsPlayer(const protocol::JsonValue& entries, int64_t player_id) {
  // A linear scan that stops at the first entry whose player_id matches.
  const int n = protocol::JsonArrayLength(entries);
  for (int i = 0; i < n; ++i) {
    if (ReadInt64(protocol::JsonArrayElement(entries, i), "player_id") == player_id) return true;
  }
  return false;
}

// Appends every job's player id on one side, the player's own included, and records the player's
// job index and side when its entry turns up, restarting the round index at 0.
void ReadJobs(session::GameSession& s, const protocol::JsonValue& jobs, int is_attacker) {
  session::BattleRecord& b = s.battle;
  const int n = protocol::JsonArrayLength(jobs);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue job = protocol::JsonArrayElement(jobs, i);
    const int64_t id = ReadInt64(job, "player_id");
    if (id == s.player.player_id) {
      b.job_index = ReadInt(job, "job_index");
      b.is_attacker = is_attacker;
      b.round_index = 0;
    }
    // Ids are appended as they come, so a repeated id appears twice.
    b.ready_ids.push_back(id);
  }
}

// The player's main role in one side's groups: its side and position; false when absent.
bool FindMainRole(session::GameSession& s, const protocol::JsonValue& groups,
                  std::string_view members, int is_attacker) {
  const int n = protocol::JsonArrayLength(groups);
  for (int g = 0; g < n; ++g) {
    const protocol::JsonValue fighters =
        protocol::JsonGetMember(protocol::JsonArrayElement(groups, g), members);
    const int m = protocol::JsonArrayLength(fighters);
    for (int i = 0; i < m; ++i) {
      const protocol::JsonValue fighter = protocol::JsonArrayElement(fighters, i);
      // Both the player id and the role id must match, so another role of the same player does not
      // count.
      if (ReadInt64(fighter, "player_id") == s.player.player_id &&
          ReadInt(fighter, "role_id") == s.player.role_id) {
        // Overwrites the side that ReadJobs may have set from the job lists.
        s.battle.is_attacker = is_attacker;
        s.battle.position = ReadInt(fighter, "position");
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void HandleBattleResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer, int) {
  static const ActionEntry kTable[] = {
      {"End", OnBattleEnd},
      {"Escape", OnBattleEscape},
      {"Fightnum", OnBattleFightnum},
      {"Get_record", OnBattleGetRecord},
      {"Next_round", OnBattleNextRound},
      {"Start_battle", OnBattleStartBattle},
      {"Start_ready", OnBattleStartReady},
      {"Start_ready_timeout", OnBattleStartReadyTimeout},
      {"State_change", OnBattleStateChange},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnBattleEnd(session::GameSession&, const protocol::JsonValue&) {}

void OnBattleEscape(session::GameSession&, const protocol::JsonValue&) {}

void OnBattleFightnum(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.battle.fightnum_info, answer);
}

void OnBattleGetRecord(session::GameSession&, const protocol::JsonValue&) {}

void OnBattleNextRound(session::GameSession& s, const protocol::JsonValue& answer) {
  session::BattleRecord& b = s.battle;
  b.answered = 1;
  KeepAnswer(b.round_info, answer);
  b.status = ReadInt(answer, "status");
  // The round is stored one higher than the answer's, so now_round 0 becomes round 1.
  b.now_round = ReadInt(answer, "now_round") + 1;
  // A status of 0 or below stops here and logs nothing.
  if (b.status <= 0) return;
  const int64_t self = s.player.player_id;
  const bool attacker = ListsPlayer(protocol::JsonGetMember(answer, "attacker_job_indexs"), self);
  const bool defender = ListsPlayer(protocol::JsonGetMember(answer, "defender_job_indexs"), self);
  if (!attacker && !defender) return;
  // Status 1 counts for the attacking list and status 2 for the defending list; a player in the
  // defender list with status 2 logs the win text.
  if ((attacker && b.status == 1) || (defender && b.status == 2)) {
    app::LogLine(s, kTag, "战胜了");
  } else if ((attacker && b.status == 2) || (defender && b.status == 1)) {
    app::LogLine(s, kTag, "战败了");
  } else {
    // Any other positive status, such as 3, logs this third text.
    app::LogLine(s, kTag, "战败");
  }
}

void OnBattleStartBattle(session::GameSession& s, const protocol::JsonValue& answer) {
  app::LogLine(s, kTag, "开始");
  session::BattleRecord& b = s.battle;
  // Cleared first, so the readiness list holds only this battle's ids.
  b.ready_ids.clear();
  KeepAnswer(b.start_info, answer);
  ReadJobs(s, protocol::JsonGetMember(answer, "all_attacker_jobs"), 1);
  ReadJobs(s, protocol::JsonGetMember(answer, "all_defender_jobs"), 0);
  // A fight without other players needs no readiness.
  if (b.ready_ids.size() == 1 && b.ready_ids[0] == s.player.player_id) b.ready_ids.clear();
  // The attacking groups are searched first; the defending groups only when the player is not
  // found among the attackers.
  if (FindMainRole(s, protocol::JsonGetMember(answer, "attacker_groups"), "attackers", 1)) return;
  FindMainRole(s, protocol::JsonGetMember(answer, "defender_groups"), "defenders", 0);
}

void OnBattleStartReady(session::GameSession& session, const protocol::JsonValue& answer) {
  const int64_t ready = ReadInt64(answer, "ready_pid");
  auto& ids = session.battle.ready_ids;
  // Only the first matching id is removed; an unknown id leaves the list unchanged.
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    if (*it == ready) {
      ids.erase(it);
      return;
    }
  }
}

void OnBattleStartReadyTimeout(session::GameSession&, const protocol::JsonValue&) {}

void OnBattleStateChange(session::GameSession&, const protocol::JsonValue&) {}

}  // namespace handlers
