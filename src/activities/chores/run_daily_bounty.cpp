/*
 * Fights the bounty board in three parts, each behind its own setting: daily bounties,
 * limited-time targets and the racing target. All three read s.responses.reward_list. Refresh
 * fills it by entering the player's town and asking for every reward, but only when a part's key
 * member is missing or, for daily bounties, the countdown has run out. Won entries are removed
 * from the stored list at once. Lost limited-time and racing targets go into the defeat record,
 * which then keeps them from being fought. A false return from DailyBounties or LimitedTimeKills
 * stops the pass before the later parts.
 */
#include "activities/chores/run_daily_bounty.h"

#include <string>

#include "activities/chores/reward_list.h"
#include "activities/chores/reward_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/formation.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "protocol/protocol_lookup.h"
#include "session/settings_access.h"

namespace chores {

namespace {

using events::CanGoOn;

// Looks up the named enum constant in the program's protocol definitions, giving the battle type
// that is sent.
int32_t BattleType(const char* name) {
  return static_cast<int32_t>(protocol::EnumConstant(app::Program().definitions, name));
}

// Returns a reference, so JsonSetMember through it edits the stored reward list itself.
protocol::JsonValue& Rewards(session::GameSession& s) { return s.responses.reward_list; }

bool Has(session::GameSession& s, const char* member) {
  return protocol::JsonHasMember(Rewards(s), member) != 0;
}

protocol::JsonValue List(session::GameSession& s, const char* member) {
  return protocol::JsonGetMember(Rewards(s), member);
}

// Entering the town the player stands in comes first, as in the game's client.
bool Refresh(session::GameSession& s) {
  engine::RequestTownEnter(s, s.player.town_id);
  if (!CanGoOn(s)) return false;
  RequestAllRewards(s);
  return CanGoOn(s);
}

// False when the session can no longer go on.
bool DailyBounties(session::GameSession& s) {
  // Skipped with true when the setting is off or no awards are left, so the later parts still run.
  if (!session::SettingBool(s.settings, "自动日常悬赏") || s.counters.bounty_awards <= 0)
    return true;
  // Refreshes when award_num is missing or the countdown is 0; a failed refresh stops the pass.
  if ((!Has(s, "award_num") || s.timers.bounty_countdown == 0) && !Refresh(s)) return false;
  const int32_t least = session::SettingInt(s.settings, "日常悬赏等级");
  const int32_t type = BattleType("Battle.BATTLE_TYPE_DAILY_REWARD");
  const int n = protocol::JsonArrayLength(List(s, "daily_reward"));
  // From the last entry to the first: deleting the one in hand keeps the rest in place.
  for (int i = n - 1; i >= 0; --i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(List(s, "daily_reward"), i);
    const double level = handlers::ReadReal(entry, "reward_level");
    // Level at least the set one, with a small tolerance: with setting 5, level 5 passes (0 ≥
    // -1e-7) and level 4 does not.
    if (level - least >= -1e-7) {
      const int32_t id = handlers::ReadInt(entry, "reward_id");
      engine::CheckFormation(s, "日常悬赏");
      if (!CanGoOn(s)) return false;
      app::LogLine(s, "[日常悬赏]",
                   "挑战：" + handlers::GameDataText("DailyRewardInfoList", id, 3) + "Lv." +
                       handlers::ReadText(entry, "reward_level"));
      engine::RunBattle(s, type, id);
      if (!CanGoOn(s)) return false;
      // On a win the count drops, the entry leaves the list, and award_num is written back so the
      // stored list matches the count.
      if (s.battle.status == 1) {
        --s.counters.bounty_awards;
        DeleteReward(List(s, "daily_reward"), id);
        protocol::JsonSetMember(Rewards(s), "award_num", s.counters.bounty_awards);
      }
    }
    // Stops as soon as no awards are left, even with entries still unvisited.
    if (s.counters.bounty_awards < 1) break;
  }
  return true;
}

bool LimitedTimeKills(session::GameSession& s) {
  if (!session::SettingBool(s.settings, "自动限时击杀")) return true;
  if (!Has(s, "limit_time_reward") && !Refresh(s)) return false;
  const int32_t type = BattleType("Battle.BATTLE_TYPE_REWARD");
  const int n = protocol::JsonArrayLength(List(s, "limit_time_reward"));
  // j indexes the list as it shrinks, while round bounds the loop to the original n entries.
  int j = 0;
  bool expired = false;
  for (int round = 0; round < n; ++round) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(List(s, "limit_time_reward"), j);
    // An entry whose end_time is not after the server clock is skipped and marked for a list
    // refresh afterward.
    if (!(handlers::ReadReal(entry, "end_time") - s.timers.server_clock > 1e-7)) {
      expired = true;
      ++j;
      continue;
    }
    const int32_t id = handlers::ReadInt(entry, "reward_id");
    // A target blocked by an earlier defeat is skipped.
    if (engine::IsBlockedByDefeatRecord(s, type, id, -1) != 0) {
      ++j;
      continue;
    }
    engine::CheckFormation(s, "限时击杀");
    if (!CanGoOn(s)) return false;
    app::LogLine(s, "[限时击杀]", "挑战：" + handlers::GameDataText("RewardList", id, 8));
    engine::RunBattle(s, type, id);
    if (!CanGoOn(s)) return false;
    if (s.battle.status == 1) {
      // The next entry moves into the won one's place.
      protocol::JsonValue list = List(s, "limit_time_reward");
      // For example, with list [A,B,C] and j=1, a won B is found at 1 and deleted, and j stays 1,
      // which is now C. If the id is not found, j moves on.
      const int at = FindReward(list, id);
      if (at < 0) {
        ++j;
      } else {
        protocol::JsonArrayDelete(list, at);
        j = at;
      }
      continue;
    }
    // Only status 2, a loss, is recorded; any other non-win status just moves on.
    if (s.battle.status == 2) engine::AddDefeatRecord(s, type, id, -1);
    ++j;
  }
  // After any expired entry, the list is asked for again so it holds the current targets.
  if (expired) {
    RequestAllRewards(s);
    if (!CanGoOn(s)) return false;
  }
  return true;
}

void RacingTarget(session::GameSession& s) {
  // A positive countdown means the racing target is not yet open.
  if (!session::SettingBool(s.settings, "自动竞速通缉") || s.timers.racing_reward_countdown > 0) {
    return;
  }
  if (!Has(s, "hunt_nick") && !Refresh(s)) return;
  // The racing target's id is a top-level member of the reward list; below 1 there is no target.
  const int32_t id = handlers::ReadInt(Rewards(s), "reward_id");
  if (id < 1) return;
  const int32_t type = BattleType("Battle.BATTLE_TYPE_REWARD");
  if (engine::IsBlockedByDefeatRecord(s, type, id, -1) != 0) return;
  engine::CheckFormation(s, "竞速通缉");
  if (!CanGoOn(s)) return;
  app::LogLine(s, "[竞速通缉]", "挑战：" + handlers::GameDataText("RewardList", id, 8));
  engine::RunBattle(s, type, id);
  if (!CanGoOn(s)) return;
  // After a win the id is set to 0, so later passes return at the id check until a refresh brings
  // a new one.
  if (s.battle.status == 1) protocol::JsonSetMember(Rewards(s), "reward_id", 0);
  if (s.battle.status == 2) engine::AddDefeatRecord(s, type, id, -1);
}

}  // namespace

void RunDailyBounty(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "悬赏")) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  // The racing target is tried only when both earlier parts returned true.
  if (!DailyBounties(s) || !LimitedTimeKills(s)) return;
  RacingTarget(s);
}

}  // namespace chores
