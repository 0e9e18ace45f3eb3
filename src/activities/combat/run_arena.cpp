/*
 * Runs one arena challenge when the session is in state 3, the arena is unlocked, no timed event
 * is due, automation is on, and tries and cooldown allow it. It leaves town, enters the arena and
 * picks an opponent from the ranks in the shared answer. It then challenges that opponent and,
 * unless the session stops, enters the player's town again. A lost fight is recorded under the
 * arena's defeat kind, so later picks pass that rank by unless every candidate is blocked.
 */
#include "activities/combat/run_arena.h"

#include <string>

#include "activities/combat/arena_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/formation.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[比武场]";
// The arena's entries in the defeat list.
constexpr int32_t kDefeatKind = -11;
// Up to 10 checks 500 ms apart, about 5 s, wait for the battle to start after a successful
// challenge.
constexpr int kStartChecks = 10;
constexpr int kStartCheckMs = 500;

// num is the opponent's rank, and 0 means no opponent was chosen.
struct Opponent {
  int32_t num = 0;
  std::string nickname;
  int32_t level = 0;
};

// The nearest rank above the own one (for the top rank, the first other one listed).
Opponent Choose(session::GameSession& s, const protocol::JsonValue& ranks, int32_t own,
                bool heed_defeats) {
  Opponent chosen;
  const int n = protocol::JsonArrayLength(ranks);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(ranks, i);
    const int32_t num = handlers::ReadInt(entry, "num");
    if (heed_defeats && engine::IsBlockedByDefeatRecord(s, kDefeatKind, -1, num) != 0) continue;
    const Opponent here{num, handlers::ReadText(entry, "nickname"),
                        handlers::ReadInt(entry, "level")};
    // At own rank 1 the first other listed rank is taken at once.
    if (own == 1 && num != 1) return here;
    // Otherwise the highest rank number below the own one wins; for example, own 8 with ranks 3, 6
    // and 7 gives 7. Blocked ranks are skipped when defeats are heeded.
    if (num < own && num > chosen.num) chosen = here;
  }
  return chosen;
}

// The challenge and what its answer says; false when the session can no longer go on.
bool Challenge(session::GameSession& s, const Opponent& o) {
  engine::CheckFormation(s, "比武场");
  if (!CanGoOn(s)) return false;
  app::LogLine(s, kTag, "挑战：" + o.nickname + " Lv." + std::to_string(o.level));
  // Status and answers are reset so that nothing from an earlier request is read as this
  // challenge's result.
  s.battle.status = -1;
  protocol::JsonParse(s.responses.shared_answer, "[]");
  protocol::JsonParse(s.battle.start_info, "[]");
  RequestArenaStartArenaBattle(s, o.num);
  if (!CanGoOn(s)) return false;
  // No answer leaves no status, which must not read as 0 (success): only the town
  // entry follows.
  if (protocol::JsonHasMember(s.responses.shared_answer, "status") == 0) return true;
  const protocol::JsonValue status = protocol::JsonGetMember(s.responses.shared_answer, "status");
  if (handlers::StatusIs(status, "Arena.CHALLENGE_STATUS_SUCC")) {
    for (int i = 0; i < kStartChecks && !events::BattleStarted(s); ++i) {
      if (!events::WaitStep(s, kStartCheckMs)) return false;
    }
    // The battle runs after the waits whether or not a start was seen. Its status is kept before
    // CanGoOn, and 2 is taken as a loss.
    engine::RunBattle(s, 0, 0, true, true);
    const int32_t outcome = s.battle.status;
    if (!CanGoOn(s)) return false;
    if (outcome == 2) engine::AddDefeatRecord(s, kDefeatKind, -1, o.num);
  } else if (handlers::StatusIs(status, "Arena.CHALLENGE_STATUS_FAILED_NUM")) {
    app::LogLine(s, kTag, "排名已变更,稍后重试");
    // The answer is cleared so its failed status is not read again.
    protocol::JsonParse(s.responses.shared_answer, "{}");
  } else if (handlers::StatusIs(status, "Arena.CHALLENGE_STATUS_FAILED_CD")) {
    app::LogLine(s, kTag, "挑战失败,时间冷却中");
  } else if (handlers::StatusIs(status, "Arena.CHALLENGE_STATUS_FAILED_SEND")) {
    app::LogLine(s, kTag, "正在发放奖励,稍后重试");
  } else {
    // Any other status returns without entering the arena again.
    return true;
  }
  // After a fight or a known failure the arena is entered again.
  RequestArenaEnter(s);
  return CanGoOn(s);
}

}  // namespace

void RunArena(std::shared_ptr<session::GameSession>& current) {
  // The held copy keeps the session alive even if current is reset during the run.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "比武场")) return;
  if (engine::IsTimedEventDue(s)) return;
  if (!session::SettingBool(s.settings, "自动比武场")) return;
  if (s.counters.arena_times <= 0 || s.timers.arena_countdown > 0) return;

  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return;
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestArenaEnter(s);
  if (!CanGoOn(s)) return;
  const protocol::JsonValue arena = s.responses.shared_answer;
  // Without times the answer is not the arena's, so nothing is fought but the town is still
  // entered.
  if (s.counters.arena_times != 0 && protocol::JsonHasMember(arena, "times") != 0) {
    const int32_t own = handlers::ReadInt(arena, "num");
    const protocol::JsonValue ranks = protocol::JsonGetMember(arena, "ranks");
    Opponent o = Choose(s, ranks, own, true);
    // When every candidate is blocked, the choice is made again ignoring defeat records.
    if (o.num == 0) o = Choose(s, ranks, own, false);
    // No opponent skips the challenge, and a false from Challenge also skips the town entry.
    if (o.num > 0 && !Challenge(s, o)) return;
  }
  engine::RequestTownEnter(s, s.player.town_id);
}

}  // namespace combat
