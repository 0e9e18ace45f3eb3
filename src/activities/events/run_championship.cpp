#include "activities/events/run_championship.h"

#include "activities/events/championship_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[与谁争锋]";
constexpr int kKind = 12;
constexpr double kPointsBelow = 1000;
constexpr int32_t kFightSucceeded = 0;
constexpr int32_t kFightRefused = 1;
constexpr int kStartSteps = 50;
constexpr int kStartStepMs = 100;

// One turn of the event loop with no battle begun: ask the channel, challenge, close it.
// False when the session can no longer go on.
bool Challenge(session::GameSession& s, int64_t& last_refused) {
  session::ChampionshipBlock& c = s.events.championship;
  RequestChampionshipQuickChannel(s);
  if (!CanGoOn(s)) return false;
  // An unanswered channel leaves the last list the server gave: it is chosen from.
  const ChampionshipOpponent opponent = ChooseChampionshipOpponent(c.channel_list, last_refused);
  if (opponent.pid > 0) {
    app::LogLine(s, kTag, "挑战：" + opponent.nick);
    c.fight_status = -1;
    RequestChampionshipFightPlayer(s, opponent.pid);
    if (!CanGoOn(s)) return false;
    if (c.fight_status == kFightSucceeded) {
      WaitForBattleStart(s, kStartSteps, kStartStepMs);
    } else if (c.fight_status == kFightRefused) {
      last_refused = opponent.pid;
    }
    if (!CanGoOn(s)) return false;
  }
  RequestChampionshipCloseQuickChannel(s);
  return CanGoOn(s);
}

}  // namespace

ChampionshipOpponent ChooseChampionshipOpponent(const protocol::JsonValue& channel_list,
                                                int64_t last_refused) {
  ChampionshipOpponent chosen;
  double threshold = kPointsBelow;
  const protocol::JsonValue list = protocol::JsonGetMember(channel_list, "anonymous_list");
  const int n = protocol::JsonArrayLength(list);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(list, i);
    const double points = protocol::JsonMemberDouble(entry, "points");
    const int64_t pid = protocol::JsonMemberInt64(entry, "pid");
    if (threshold - points <= 1e-7 || pid == last_refused) continue;
    chosen.pid = pid;
    chosen.nick = protocol::JsonMemberText(entry, "nick");
    threshold = points;
  }
  return chosen;
}

void RunChampionship(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::ChampionshipBlock& c = s.events.championship;
  // The row the pass's due test reads; a FuncList without it counts as locked.
  if (!engine::ChampionshipUnlocked(s)) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动与谁争锋")) return;
  if (c.window != 0) return;
  if (!TakeEventWindow(s, c.window, kKind)) return;

  app::LogLine(s, kTag, "加入");
  ClearBattleStart(s);
  c.championship_side = -1;
  RequestChampionshipJoin(s);
  if (!CanGoOn(s) || c.championship_side == -1) return;
  c.win_side = -1;

  int64_t last_refused = 0;
  // Only the server's end ends the event; the window ends a loop whose end went missing.
  const EventWindowWatch window(kKind);
  while (c.window == 0 && c.win_side == -1 && window.Open(s, c.window)) {
    if (!BattleStarted(s) && !Challenge(s, last_refused)) return;
    WaitForBattleStart(s, kStartSteps, kStartStepMs);
    if (!CanGoOn(s)) return;
    if (!BattleStarted(s)) continue;
    engine::RunBattle(s, 0, 0, true);
    if (!CanGoOn(s)) return;
    // A battle the runner gave up on is fought on at the next turn.
    if (s.battle.status != 0) ClearBattleStart(s);
  }
  app::LogLine(s, kTag, "退出");
  RequestChampionshipLeave(s);
}

}  // namespace events
