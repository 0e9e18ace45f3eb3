/*
 * Fights a bounty side quest's reward on the bounty board. A defeat-record check comes first, then
 * the daily-bounty pass, then the timed-kill pass. Either pass may load the board into the
 * session's reward list before looking the reward up. Both passes share one won flag, so a win in
 * either makes the result 1, while a false from either pass ends the work with 0.
 */
#include "activities/combat/fight_quest_bounty.h"

#include "activities/chores/reward_list.h"
#include "activities/chores/reward_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/formation.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace combat {

namespace {

using events::CanGoOn;

// Looks up a protocol constant by its name and reads it as a battle-type number.
int32_t BattleType(const char* name) { return handlers::AsInt(handlers::ProtocolConstant(name)); }

bool Has(const session::GameSession& s, const char* member) {
  return protocol::JsonHasMember(s.responses.reward_list, member) != 0;
}

protocol::JsonValue List(const session::GameSession& s, const char* member) {
  return protocol::JsonGetMember(s.responses.reward_list, member);
}

// The daily bounty of the reward; won, lost or not offered. False when the session can
// no longer go on.
bool DailyBounty(session::GameSession& s, int32_t reward_id, bool& won) {
  // With no daily fights left the daily pass is skipped, but true lets the timed pass still run.
  if (s.counters.bounty_awards <= 0) return true;
  // The list has no award_num until the board is loaded, so the town is entered and every reward
  // requested before the list is read.
  if (!Has(s, "award_num")) {
    engine::RequestTownEnter(s, s.player.town_id);
    if (!CanGoOn(s)) return false;
    chores::RequestAllRewards(s);
    if (!CanGoOn(s)) return false;
  }
  const protocol::JsonValue list = List(s, "daily_reward");
  const int at = chores::FindReward(list, reward_id);
  // The reward is not among the daily bounties, so nothing is fought and the timed pass still
  // runs.
  if (at < 0) return true;
  const protocol::JsonValue entry = protocol::JsonArrayElement(list, at);
  engine::CheckFormation(s, "日常悬赏");
  if (!CanGoOn(s)) return false;
  app::LogLine(s, "[日常悬赏]",
               "挑战：" + handlers::GameDataText("DailyRewardInfoList", reward_id, 3) + "Lv." +
                   handlers::ReadText(entry, "reward_level"));
  engine::RunBattle(s, BattleType("Battle.BATTLE_TYPE_DAILY_REWARD"), reward_id);
  if (!CanGoOn(s)) return false;
  // Status 1 counts as a win. award_num is rewritten with the lowered count so a later call sees
  // it without reloading the board.
  if (s.battle.status == 1) {
    --s.counters.bounty_awards;
    // The list may have been replaced during the battle.
    chores::DeleteReward(List(s, "daily_reward"), reward_id);
    protocol::JsonSetMember(s.responses.reward_list, "award_num", s.counters.bounty_awards);
    won = true;
  }
  return true;
}

bool TimedKill(session::GameSession& s, int32_t reward_id, bool& won) {
  // Unlike the daily pass, a missing list is reloaded here without entering the town first.
  if (!Has(s, "limit_time_reward")) {
    chores::RequestAllRewards(s);
    if (!CanGoOn(s)) return false;
  }
  if (chores::FindReward(List(s, "limit_time_reward"), reward_id) < 0) return true;
  engine::CheckFormation(s, "限时击杀");
  if (!CanGoOn(s)) return false;
  app::LogLine(s, "[限时击杀]", "挑战：" + handlers::GameDataText("RewardList", reward_id, 8));
  engine::RunBattle(s, BattleType("Battle.BATTLE_TYPE_REWARD"), reward_id);
  if (!CanGoOn(s)) return false;
  if (s.battle.status == 1) {
    chores::DeleteReward(List(s, "limit_time_reward"), reward_id);
    won = true;
  }
  return true;
}

}  // namespace

int FightQuestBounty(session::GameSession& s, int32_t reward_id, const std::string& quest_name) {
  // The reward is checked under the timed-kill battle type, and a block returns -1 before anything
  // is logged or fought.
  if (engine::IsBlockedByDefeatRecord(s, BattleType("Battle.BATTLE_TYPE_REWARD"), reward_id, -1) !=
      0) {
    return -1;
  }
  app::LogLine(s, "[支线任务]", "执行任务：" + quest_name);
  bool won = false;
  if (!DailyBounty(s, reward_id, won)) return 0;
  // Runs even after a daily win, so a reward listed on both boards is fought twice.
  if (!TimedKill(s, reward_id, won)) return 0;
  return won ? 1 : 0;
}

}  // namespace combat
