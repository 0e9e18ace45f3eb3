/*
 * Runs the rabbit invasion for one pass. After gates on the unlock, guild membership, session
 * state 3, the setting and a stored window of 0, it asks whether the player may join. A guild that
 * has already won only takes its fame in TakeWonAward. Otherwise the run enters the guild's map,
 * fights rabbits one at a time in FightRabbits, and takes the award once none are left. The rabbit
 * block's window is the state shared across passes: FindEventWindow stores it, and each branch
 * that ends the player's part stores -1, so later passes return at the window check. After every
 * request CanGoOn is checked, and a false result ends the call where it stands.
 */
#include "activities/events/run_rabbit_invade.h"

#include "activities/events/event_frame.h"
#include "activities/events/rabbit_invade_requests.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "engine/activity_notifications.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "engine/formation.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[兔帮踢馆]";
// The event kind given to FindEventWindow and to the EventWindowWatch in the fight loop.
constexpr int kKind = 11;
// The town id that RequestTownEnter is given to enter the guild's map.
constexpr int32_t kGuildMap = -1;
// The battle start is waited for in up to 100 steps of 100 ms each.
constexpr int kStartSteps = 100;
constexpr int kStartStepMs = 100;
// A refused challenge waits 2 s in town before the guild's map is entered again.
constexpr int kRefusedPauseMs = 2000;

void Log(const session::GameSession& s, const char* text) { app::LogLine(s, kTag, text); }

// Leaves the town for the guild's map and reads the event there; false when the
// session can no longer go on.
bool EnterGuildMap(session::GameSession& s) {
  // The town is left before the guild's map is entered. Callers read taked, could_join and the
  // cage from the rabbit block right after this call returns.
  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return false;
  engine::RequestTownEnter(s, kGuildMap);
  if (!CanGoOn(s)) return false;
  RequestRabbitInvadeInfo(s);
  return CanGoOn(s);
}

void BackToTown(session::GameSession& s, int32_t town, bool walk) {
  engine::RequestTownEnter(s, town);
  // The walk to the standing point is skipped when entering the town already stopped the session.
  if (walk && CanGoOn(s)) WalkToTownPoint(s, town);
}

// Whole 64-bit ids: two above 2^53 that agree as reals are still two players.
bool InCage(const session::GameSession& s) {
  const protocol::JsonValue& cage = s.events.rabbit_invasion.in_cage;
  for (int i = 0, n = protocol::JsonArrayLength(cage); i < n; ++i) {
    if (handlers::IsOwnId(s, protocol::JsonArrayElement(cage, i), "pid")) return true;
  }
  return false;
}

// A guild that has won: only the fame waiting for the player, taken in the guild's map.
void TakeWonAward(session::GameSession& s) {
  session::RabbitInvasionBlock& r = s.events.rabbit_invasion;
  Log(s, "已经参加过了");
  // The window is closed before the award request, so this window is not tried again even when
  // that request or the take that follows fails.
  r.window = -1;
  RequestRabbitInvadeAwards(s);
  // Fame is fetched only when it is not yet taken and at least one point waits.
  if (!CanGoOn(s) || r.taked != 0 || r.award_fames < 1) return;
  const int32_t town = s.player.town_id;
  if (!EnterGuildMap(s)) return;
  RequestRabbitInvadeTakeAwards(s);
  if (!CanGoOn(s)) return;
  r.window = -1;
  BackToTown(s, town, false);
}

// kLoopLeft lets the caller go on to the award check and back to town. kCallEnded means the
// session must stop or has already been sent back, so the caller returns at once.
enum class FightEnd { kLoopLeft, kCallEnded };

FightEnd FightRabbits(session::GameSession& s, int32_t town) {
  session::RabbitInvasionBlock& r = s.events.rabbit_invasion;
  // Both protocol constants are read once per call. They are compared with the block's state after
  // a challenge and with the battle status after a fight.
  const int32_t challenge_started =
      handlers::AsInt(handlers::ProtocolConstant("Rabbit_invade.BATTLE_STATE_SUCC"));
  const int32_t attacker_won =
      handlers::AsInt(handlers::ProtocolConstant("Battle.ROUND_STATUS_ATK_WIN"));
  // Refusals and unseen battles only a notification would end; the window ends them too.
  const EventWindowWatch window(kKind);
  while (protocol::JsonArrayLength(r.rabbits) > 0 && r.window == 0 && s.state == 3 &&
         window.Open(s, r.window)) {
    const int32_t target = ChooseRabbit(r.rabbits);
    Log(s, "挑战兔子");
    // The start flag, the answer count and r.state are reset before each challenge, so values left
    // from an earlier challenge cannot pass the checks below.
    ClearBattleStart(s);
    s.responses.answered = 0;
    r.state = -1;
    RequestRabbitInvadeStartBattle(s, target);
    if (!CanGoOn(s)) return FightEnd::kCallEnded;
    if (s.responses.answered == 0) {
      Log(s, "挑战异常，无返回数据");
      return FightEnd::kLoopLeft;
    }
    // On a refused challenge the player goes back to town, pauses and re-enters the guild's map.
    // That re-reads could_join and the rabbit list, and then the loop retries.
    if (r.state != challenge_started) {
      Log(s, "发起挑战失败，重新进入");
      engine::RequestTownEnter(s, town);
      if (!WaitStep(s, kRefusedPauseMs) || !EnterGuildMap(s)) return FightEnd::kCallEnded;
      if (r.could_join != 1) {
        Log(s, "不能参加，退出");
        r.window = -1;
        BackToTown(s, town, true);
        return FightEnd::kCallEnded;
      }
      continue;
    }
    // A battle not seen starting in time is not fought; the loop picks a rabbit again unless the
    // session has stopped.
    if (!WaitForBattleStart(s, kStartSteps, kStartStepMs)) {
      if (!CanGoOn(s)) return FightEnd::kCallEnded;
      continue;
    }
    engine::RunBattle(s, 0, 0, true, true);
    if (!CanGoOn(s)) return FightEnd::kCallEnded;
    // A battle the attacker did not win closes the window for this player.
    if (s.battle.status != attacker_won) {
      r.window = -1;
      return FightEnd::kLoopLeft;
    }
    // An optional pause between won fights, taken from the settings in seconds. For example, 3
    // waits 3000 ms, and values below 1 skip the pause.
    const int delay = session::SettingIndex(s.settings, "兔帮踢馆延时");
    if (delay >= 1 && !WaitStep(s, delay * 1000)) return FightEnd::kCallEnded;
  }
  return FightEnd::kLoopLeft;
}

}  // namespace

// "injured" is read as a real and compared with 1. For example, [{index 4, injured 0}, {index 7,
// injured 1}] gives 7, and [{index 2, injured 0}, {index 5, injured 0}] gives 5.
int32_t ChooseRabbit(const protocol::JsonValue& rabbits) {
  const int n = protocol::JsonArrayLength(rabbits);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue rabbit = protocol::JsonArrayElement(rabbits, i);
    if (handlers::NumbersEqual(handlers::ReadReal(rabbit, "injured"), 1)) {
      return handlers::ReadInt(rabbit, "index");
    }
  }
  return n > 0 ? handlers::ReadInt(protocol::JsonArrayElement(rabbits, n - 1), "index") : -1;
}

void RunRabbitInvade(std::shared_ptr<session::GameSession>& current) {
  // The local copy keeps the session alive for the whole run, even if the caller's pointer is
  // reset meanwhile.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::RabbitInvasionBlock& r = s.events.rabbit_invasion;
  // A FuncList without the row counts as locked.
  if (!engine::FeatureUnlocked(s, "兔帮踢馆") || s.group.group_id == 0) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动兔帮踢馆")) return;
  if (r.window != 0) return;
  // Nothing counts this window down: a positive one waits for a notification.
  r.window = engine::FindEventWindow(s, kKind);
  if (r.window == -1) return Log(s, "时间异常");
  if (r.window > 0) return Log(s, "时间异常2");

  engine::RequestRabbitInvadeCouldJoin(s);
  if (!CanGoOn(s)) return;
  if (r.could != 1) {
    Log(s, "不能参加");
    r.window = -1;
    return;
  }
  // A guild that has won skips the map and the fights.
  if (r.is_win != 0) return TakeWonAward(s);

  Log(s, "进入帮派");
  // Entering the guild's map makes it the player's town: the town to go back to is kept.
  const int32_t town = s.player.town_id;
  if (!EnterGuildMap(s)) return;
  if (r.taked == 1) {
    Log(s, "兔子已经被抓了，退出地图");
    r.window = -1;
    return BackToTown(s, town, false);
  }
  if (r.could_join != 1) {
    Log(s, "不能参加，退出");
    r.window = -1;
    return BackToTown(s, town, false);
  }
  // A player already in the cage cannot fight, so the run walks back and closes the window.
  if (InCage(s)) {
    Log(s, "你已经在笼子里了");
    r.window = -1;
    return BackToTown(s, town, true);
  }
  engine::CheckFormation(s, "兔帮踢馆");
  if (!CanGoOn(s)) return;
  if (FightRabbits(s, town) == FightEnd::kCallEnded) return;
  // The award is taken only when the loop ended with no rabbits left. A loss or a closed window
  // with rabbits remaining just goes back to town.
  if (protocol::JsonArrayLength(r.rabbits) == 0) {
    r.window = -1;
    RequestRabbitInvadeAwards(s);
    if (!CanGoOn(s)) return;
    if (r.taked == 0 && r.award_fames >= 1) {
      RequestRabbitInvadeTakeAwards(s);
      if (!CanGoOn(s)) return;
    }
  }
  BackToTown(s, town, true);
}

}  // namespace events
