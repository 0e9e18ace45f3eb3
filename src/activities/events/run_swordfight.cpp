#include "activities/events/run_swordfight.h"

#include "activities/events/event_frame.h"
#include "activities/events/swordfight_requests.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[华山论剑]";
constexpr int kKind = 3;
constexpr int kOpponentWaits = 60;
constexpr int kOpponentWaitMs = 1000;

bool OpponentFound(const session::GameSession& s) {
  return protocol::JsonHasMember(s.events.sword_tournament.opponent, "player_id") != 0;
}

void BackToTown(session::GameSession& s) {
  // Leaving kept town_id: it still names the town that was left.
  const int32_t town = s.player.town_id;
  engine::RequestTownEnter(s, town);
  if (CanGoOn(s)) WalkToTownPoint(s, town);
}

// One match; false when the call is to end where it is.
bool FightMatch(session::GameSession& s) {
  session::SwordTournamentBlock& b = s.events.sword_tournament;
  s.responses.answered = 0;
  protocol::JsonParse(b.opponent, "{}");
  RequestSwordfightStartMatch(s);
  if (!CanGoOn(s)) return false;
  if (s.responses.answered == 0) {
    app::LogLine(s, kTag, "匹配失败");
    return false;
  }
  for (int i = 0; i < kOpponentWaits && !OpponentFound(s); ++i) {
    if (!WaitStep(s, kOpponentWaitMs)) return false;
  }
  if (!OpponentFound(s)) {
    app::LogLine(s, kTag, "匹配失败");
    return false;
  }
  protocol::JsonParse(s.battle.fightnum_info, "{}");
  // No start seen still fights: the runner ends an unstarted battle by its own limits.
  FightEventBattle(s, RequestSwordfightStartBattle, {0, 0, nullptr, true});
  if (!CanGoOn(s)) return false;
  --b.remain_times;
  return true;
}

}  // namespace

void RunSwordfight(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::SwordTournamentBlock& b = s.events.sword_tournament;
  // A FuncList without the row counts as locked.
  if (!engine::FeatureUnlocked(s, "华山论剑")) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动华山论剑")) return;
  if (b.remain_times <= 0 || b.window != 0) return;
  if (!TakeEventWindow(s, b.window, kKind)) {
    if (b.window == -1) b.remain_times = 0;
    return;
  }

  s.responses.answered = 0;
  RequestSwordfightGetInfo(s);
  if (!CanGoOn(s)) return;
  if (s.responses.answered == 0) {
    app::LogLine(s, kTag, "获取华山论剑信息失败");
    return;
  }
  RequestSwordfightGetTop(s);
  if (!CanGoOn(s)) return;
  if (b.remain_times <= 0) {
    app::LogLine(s, kTag, "剩余次数为0，退出");
    BackToTown(s);
    return;
  }
  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return;
  // Matches come from the server's count (a byte); an end notification stops them, and
  // the window ends a loop whose count the start notifications keep setting anew.
  const EventWindowWatch watch(kKind);
  while (b.remain_times >= 1 && b.window == 0 && watch.Open(s, b.window)) {
    if (!FightMatch(s)) return;
  }
  if (b.matching != 0) {
    RequestSwordfightStopMatch(s);
    if (!CanGoOn(s)) return;
  }
  BackToTown(s);
}

}  // namespace events
