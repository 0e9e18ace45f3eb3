#include "activities/events/run_camp.h"

#include <cmath>

#include "activities/events/camp_requests.h"
#include "activities/events/event_frame.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[剑气之争]";
constexpr int kKind = 2;
constexpr int32_t kSideSword = 0;
constexpr int32_t kSideGas = 1;
constexpr int32_t kStageLeft = 1;
constexpr int32_t kStageJoined = 2;
constexpr int32_t kStageMatching = 3;
constexpr int32_t kStageFinal = 4;
constexpr int kWaitSteps = 1200;
constexpr int kWaitStepMs = 600;
constexpr int kCoolDownStepMs = 1000;

// The camp's loop ends on the stage the server moves, or on the window.
struct CampRun {
  session::GameSession& s;
  session::CampContestBlock& camp;
  EventWindowWatch window{kKind};

  bool Open() { return CanGoOn(s) && window.Open(s, camp.window); }
  bool Matching() { return camp.stage == kStageMatching && Open(); }
};

bool HasOpponent(const session::CampContestBlock& camp) {
  return protocol::JsonHasMember(camp.opponent, "player_id") != 0;
}

// A refused match: with a cool-down the match is asked once more after it (capped, and
// no longer than the window); false when the loop is to end.
bool AfterRefusal(CampRun& run) {
  if (run.camp.cd_time == 0) {
    run.camp.stage = kStageFinal;
    return true;
  }
  for (int i = 0; i < kCampCoolDownCapSeconds && run.camp.cd_time > 0; ++i) {
    if (!WaitStep(run.s, kCoolDownStepMs) || !run.Open()) return false;
  }
  RequestCampStartMatch(run.s);
  return CanGoOn(run.s) && run.camp.match_ok != 0;
}

// One match once the server is seeking an opponent; false when none came, which
// sends the loop back to ask for a match again.
bool FightMatch(CampRun& run) {
  protocol::JsonParse(run.camp.opponent, "{}");
  ClearBattleStart(run.s);
  for (int i = 0; i < kWaitSteps && !HasOpponent(run.camp) && run.Matching(); ++i) {
    if (!WaitStep(run.s, kWaitStepMs)) return false;
  }
  if (!HasOpponent(run.camp) || !CanGoOn(run.s)) return false;
  app::LogLine(run.s, kTag, "开始挑战");
  // The record was emptied before the opponent wait, not again: a start the server
  // pushed together with the opponent is this fight's.
  RequestCampStartBattle(run.s);
  if (CanGoOn(run.s) &&
      WaitForBattleStart(run.s, kWaitSteps, kWaitStepMs, [&run] { return run.Matching(); })) {
    engine::RunBattle(run.s, 0, 0, true);
    if (run.camp.stage == kStageMatching) run.camp.stage = kStageJoined;
  }
  return true;
}

void SupportInFinal(session::GameSession& s) {
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestCampFinalWatch(s);
  if (!CanGoOn(s)) return;
  const protocol::JsonValue answer = s.responses.shared_answer;
  if (!protocol::JsonHasMember(answer, "support")) return;
  if (std::fabs(protocol::JsonMemberDouble(answer, "support") - -1) > 1e-7) return;
  const int32_t side = ChooseCampToSupport(answer);
  app::LogLine(s, kTag, side == kSideSword ? "支持剑宗" : "支持气宗");
  RequestCampFinalSupport(s, side);
}

}  // namespace

int32_t ChooseCampToSupport(const protocol::JsonValue& final_watch) {
  double best[2] = {0, 0};
  const protocol::JsonValue sides = protocol::JsonGetMember(final_watch, "sides");
  const int n = protocol::JsonArrayLength(sides);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(sides, i);
    const double side = protocol::JsonMemberDouble(entry, "side");
    int which = -1;
    if (std::fabs(side - kSideSword) <= 1e-7) which = kSideSword;
    if (std::fabs(side - kSideGas) <= 1e-7) which = kSideGas;
    if (which < 0) continue;
    const protocol::JsonValue tops = protocol::JsonGetMember(entry, "tops");
    const int count = protocol::JsonArrayLength(tops);
    for (int k = 0; k < count; ++k) {
      const double streak =
          protocol::JsonMemberDouble(protocol::JsonArrayElement(tops, k), "win_streak");
      if (streak - best[which] > 1e-7) best[which] = streak;
    }
  }
  return best[kSideSword] > best[kSideGas] ? kSideSword : kSideGas;
}

void RunCamp(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::CampContestBlock& camp = s.events.camp;
  // A FuncList without the row counts as locked.
  if (!engine::FeatureUnlocked(s, "剑气之争")) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动剑气之争")) return;
  if (camp.window != 0) return;
  if (!TakeEventWindow(s, camp.window, kKind)) return;

  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return;
  app::LogLine(s, kTag, "进入剑气之争");
  RequestCampGetSidesInfo(s);
  if (!CanGoOn(s)) return;
  RequestCampJoin(s, camp.camp_side);
  if (!CanGoOn(s)) return;

  // Only the server ends the contest; the window ends a loop whose end went missing.
  CampRun run{s, camp};
  while (camp.stage > kStageLeft && run.Open()) {
    s.responses.answered = 0;
    RequestCampStartMatch(s);
    if (!CanGoOn(s) || s.responses.answered == 0) break;
    if (camp.match_ok == 0 && !AfterRefusal(run)) break;
    if (camp.stage == kStageMatching && !FightMatch(run)) continue;
    if (!CanGoOn(s)) return;
    if (camp.stage == kStageFinal) {
      SupportInFinal(s);
      break;
    }
  }
  if (!CanGoOn(s)) return;
  // Leaving kept town_id: it still names the town that was left.
  const int32_t town = s.player.town_id;
  engine::RequestTownEnter(s, town);
  if (CanGoOn(s)) WalkToTownPoint(s, town);
}

}  // namespace events
