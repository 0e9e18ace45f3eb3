/*
 * Automates the twin-dragon team fights, on the player's own server or across servers.
 * RunHunterWithDraw checks the feature, the state, the setting, the tries and the event window,
 * then repeats Round while HunterRun::GoesOn holds. Each round finds or creates a room, waits for
 * a ready pair, starts or awaits matching, waits for an opponent and fights. Every step returns a
 * Stage: kOn passes to the next step, kNext ends the round, kFinish ends the loop before the final
 * leave, and kEnd returns at once. HunterRun carries the session, the event block, the chosen
 * room's owner and a counter that the waits share.
 */
#include "activities/events/run_hunter.h"

#include <string>

#include "activities/events/event_frame.h"
#include "activities/events/hunter_requests.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/game_data_lookups.h"
#include "handlers/hunter_handlers.h"
#include "road/connection.h"
#include "road/cross_link.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[双龙决]";
// Variant value of the player's own server; any other variant means a cross-server run.
constexpr int32_t kOwnServer = 1;
// Window kinds handed to TakeEventWindow and EventWindowWatch; the cross kind is also the link
// kind passed to EnsureCrossServerLink.
constexpr int kOwnKind = 1;
constexpr int kCrossKind = 10;
constexpr int kRoomScans = 100;
constexpr int kRoomScanMs = 200;
// 180 rounds of 1000 ms: readiness is awaited for about 3 minutes.
constexpr int kReadyRounds = 180;
constexpr int kReadyRoundMs = 1000;
constexpr int kInviteEvery = 60;
constexpr int kMemberReadyRounds = 60;
constexpr int kTeamAnswerSteps = 100;
constexpr int kTeamAnswerStepMs = 100;
constexpr int kTeamAnswerQuick = 20;
constexpr int kTeamAnswerPauseMs = 2000;
// 600 steps of 300 ms: a member awaits matching for 180 s.
constexpr int kMatchSteps = 600;
constexpr int kMatchStepMs = 300;
// 600 rounds of 600 ms, but the count starts wherever the previous wait left the shared counter.
constexpr int kOpponentRounds = 600;
constexpr int kOpponentRoundMs = 600;
// Every 300 opponent rounds the leader stops matching, pauses 1 s and starts again.
constexpr int kRematchEvery = 300;
constexpr int kRematchPauseMs = 1000;
constexpr int kRestarts = 2;
constexpr int kRestartPauseMs = 100;
constexpr int kFightSteps = 200;
constexpr int kFightStepMs = 100;
constexpr int kFightQuick = 10;
constexpr int kFightPauseMs = 1000;
constexpr int kBeforeBattleMs = 2000;
constexpr int kBeforeBoxMs = 2000;

// kOn: the round goes on; kNext: the next round; kFinish: the run's end ("退出");
// kEnd: return at once.
enum class Stage { kOn, kNext, kFinish, kEnd };

// State of one run, handed by reference to every step; held keeps the session alive while s and b
// refer into it.
struct HunterRun {
  std::shared_ptr<session::GameSession> held;
  session::GameSession& s;
  session::TwinDragonsBlock& b;
  bool cross;
  EventWindowWatch window;
  const IndexDraw& draw;
  std::string owner;  // of the room chosen from the list; empty when none was
  int counter = 0;    // shared by consecutive waits of a round

  bool TeamMode() const { return session::SettingBool(s.settings, "双龙决转竞技队"); }
  bool Leader() const { return b.leader_pid == s.player.player_id; }
  int Members() const { return protocol::JsonArrayLength(b.partners); }
  // Box openings keep the run going as a competition team's tries do, but only while the
  // event is open and the loop runs: after its end no opponent is left to find.
  bool GoesOn() {
    // Tries are box openings left, or a competition team's tries when a team name exists or team
    // mode is set.
    const bool tries =
        b.remain_times > 0 || (b.team_remain_times > 0 && (!b.team_name.empty() || TeamMode()));
    // The checks short-circuit in order, so the window is only consulted once the tries, the
    // session, the state and the block's window all allow going on.
    return tries && CanGoOn(s) && s.state == 3 && b.window == 0 && window.Open(s, b.window);
  }
};

// Re-establishes the cross-server link before a step on cross runs; the result is whether the
// session can still go on.
bool EnsureCross(HunterRun& run) {
  if (run.cross) session::EnsureCrossServerLink(run.held, kCrossKind);
  return CanGoOn(run.s);
}

// The room is left first; the cross leave is sent only on cross runs and only while the session
// can still go on.
bool Leave(HunterRun& run) {
  RequestHunterLeaveRoom(run.s);
  if (!CanGoOn(run.s)) return false;
  if (run.cross) RequestHunterCrossLeave(run.s);
  return CanGoOn(run.s);
}

// A round that gets nowhere leaves the room; the list is looked at again next round.
Stage GiveUp(HunterRun& run, const char* line) {
  app::LogLine(run.s, kTag, line);
  if (!Leave(run)) return Stage::kEnd;
  // A room id of -1 makes the next Round look at the room list again.
  run.b.room_id = -1;
  return Stage::kNext;
}

// Only a non-leader with a recorded owner blacklists, so later room choices can skip that owner.
void BlacklistOwnerOfJoinedRoom(HunterRun& run) {
  if (run.owner.empty() || run.Leader()) return;
  app::LogLine(run.s, kTag, run.owner + "加入到黑名单中");
  run.b.blacklist.push_back(run.owner);
}

bool HasOpponent(const session::TwinDragonsBlock& b) {
  return protocol::JsonHasMember(b.opponent, "players") != 0;
}

Stage FindRoom(HunterRun& run) {
  session::GameSession& s = run.s;
  RequestHunterGetRoomList(s);
  if (!CanGoOn(s)) return Stage::kEnd;
  HunterRoom room;
  // Up to 100 scans 200 ms apart (about 20 s); any id other than -1 stops the scan, and an id
  // below 1 (0 included) then leads to creating a room.
  for (int i = 0; i < kRoomScans && room.room_id == -1; ++i) {
    room = ChooseHunterRoom(s);
    if (!WaitStep(s, kRoomScanMs)) return Stage::kEnd;
  }
  run.owner = room.nick;
  // Reset so the create or enter answer can be told from none.
  s.responses.answered = 0;
  if (room.room_id < 1) {
    app::LogLine(s, kTag, "创建队伍");
    RequestHunterCreateRoom(s, 0);
  } else {
    app::LogLine(s, kTag, "加入队伍:【" + room.nick + "】Lv." + std::to_string(room.level));
    RequestHunterEnterRoom(s, room.room_id);
  }
  // Unanswered: no room to leave; the next pass begins at the list again.
  if (!CanGoOn(s) || s.responses.answered == 0) return Stage::kEnd;
  RequestHunterGetRoomInfo(s);
  if (!CanGoOn(s)) return Stage::kEnd;
  RequestHunterNotifyReady(s);
  if (!EnsureCross(run)) return Stage::kEnd;
  if (run.cross) RequestHunterCrossJoin(s);
  if (!CanGoOn(s)) return Stage::kEnd;
  // Without box openings the room is left and the run finishes instead of waiting for a pair.
  if (run.b.remain_times < 1) {
    app::LogLine(s, kTag, "无开箱次数，取消队伍");
    if (!Leave(run)) return Stage::kEnd;
    run.b.room_id = -1;
    return Stage::kFinish;
  }
  return Stage::kOn;
}

Stage AwaitReadiness(HunterRun& run) {
  session::GameSession& s = run.s;
  session::TwinDragonsBlock& b = run.b;
  // A battle start or opponent left from the previous fight would otherwise pass the later waits
  // at once.
  ClearBattleStart(s);
  protocol::JsonParse(b.opponent, "{}");
  for (run.counter = 0; run.counter < kReadyRounds;) {
    if (!WaitStep(s, kReadyRoundMs)) return Stage::kEnd;
    if (run.Members() >= 2 && AllHunterMembersReady(s) == 1) break;
    // The leader invites at counter 0, 60 and 120 while fewer than two members are in the room.
    if (run.Leader() && run.counter % kInviteEvery == 0 && run.Members() < 2) {
      SendHunterInvite(s, b.room_id);
      if (!CanGoOn(s)) return Stage::kEnd;
    }
    // A member waits only about 61 s before giving up, the leader the full 180 rounds.
    if (!run.Leader() && run.counter > kMemberReadyRounds) break;
    if (b.room_id == -1) break;
    ++run.counter;
  }
  // A room id of -1 ends the round without leaving.
  if (b.room_id == -1) return Stage::kNext;
  if (run.Members() >= 2 && AllHunterMembersReady(s) == 1) return Stage::kOn;
  const Stage stage = GiveUp(run, "等待3分钟还未开始，退出队伍");
  // Even when the player leads the joined room by now, and without a word.
  if (stage == Stage::kNext && !run.owner.empty()) b.blacklist.push_back(run.owner);
  return stage;
}

// The leader's competition-team invitation, awaited up to 10 s.
bool InviteIntoTeam(HunterRun& run) {
  session::GameSession& s = run.s;
  // Reset so the loop below sees the invitation's answer.
  s.responses.result = 0;
  const std::string name = HunterTeamName(run.draw);
  const int64_t partner = HunterPartnerPid(s);
  // Without a partner there is no one to invite and the round goes on.
  if (partner <= 0) return true;
  app::LogLine(s, kTag, "邀请转换竞技队");
  RequestHunterTeamCreateInvite(s, name, partner);
  if (!CanGoOn(s)) return false;
  for (run.counter = 0; run.counter < kTeamAnswerSteps && s.responses.result == 0; ++run.counter) {
    if (!WaitStep(s, kTeamAnswerStepMs)) return false;
  }
  // Waits up to 100 steps of 100 ms; an answer within the first 20 steps (under about 2 s) is
  // followed by a 2 s pause, e.g. an answer after 5 steps still waits 2000 ms more.
  return run.counter >= kTeamAnswerQuick || WaitStep(s, kTeamAnswerPauseMs);
}

Stage StartMatchAsLeader(HunterRun& run) {
  session::GameSession& s = run.s;
  session::TwinDragonsBlock& b = run.b;
  // The team invitation is sent only without a team name, in team mode, and when had_team is 0.
  if (b.team_name.empty() && run.TeamMode() && b.had_team == 0 && !InviteIntoTeam(run)) {
    return Stage::kEnd;
  }
  if (run.Members() < 2) return Stage::kNext;
  app::LogLine(s, kTag, "开始匹配");
  handlers::RequestHunterStartMatch(s);
  if (!CanGoOn(s)) return Stage::kEnd;
  // A second start request is made when the first left matching at 0.
  if (b.matching == 0) {
    handlers::RequestHunterStartMatch(s);
    if (!CanGoOn(s)) return Stage::kEnd;
  }
  if (b.matching != 0) return Stage::kOn;
  const Stage stage = GiveUp(run, "发起匹配失败，退出队伍");
  // After a failed start the stored leader is cleared.
  b.leader_pid = 0;
  return stage;
}

Stage AwaitMatchAsMember(HunterRun& run) {
  session::GameSession& s = run.s;
  // Ends when matching begins, when the player becomes leader, or after 600 steps.
  for (run.counter = 0; run.counter < kMatchSteps && run.b.matching == 0 && !run.Leader();
       ++run.counter) {
    if (!WaitStep(s, kMatchStepMs)) return Stage::kEnd;
  }
  // A member who became leader refreshes the room and starts the next round, where the leader's
  // path starts the match.
  if (run.Leader()) {
    RequestHunterGetRoomInfo(s);
    return CanGoOn(s) ? Stage::kNext : Stage::kEnd;
  }
  if (run.b.matching != 0) return Stage::kOn;
  const Stage stage = GiveUp(run, "等待3分钟还未开始匹配，退出队伍");
  if (stage == Stage::kNext) BlacklistOwnerOfJoinedRoom(run);
  return stage;
}

// The counter goes on from the wait before: a pair that took long to get ready has
// less time left for an opponent.
Stage AwaitOpponent(HunterRun& run) {
  session::GameSession& s = run.s;
  while (run.counter < kOpponentRounds && !HasOpponent(run.b)) {
    if (!WaitStep(s, kOpponentRoundMs)) return Stage::kEnd;
    ++run.counter;
    if (run.Leader() && run.counter % kRematchEvery == 0) {
      RequestHunterStopMatch(s);
      if (!WaitStep(s, kRematchPauseMs)) return Stage::kEnd;
      handlers::RequestHunterStartMatch(s);
      if (!CanGoOn(s)) return Stage::kEnd;
    }
    // A partner leaving ends the wait early.
    if (run.Members() < 2) break;
  }
  if (HasOpponent(run.b)) return Stage::kOn;
  const Stage stage = GiveUp(run, "等待3分钟还未匹配到，退出队伍");
  if (stage == Stage::kNext) BlacklistOwnerOfJoinedRoom(run);
  return stage;
}

Stage Fight(HunterRun& run) {
  session::GameSession& s = run.s;
  session::TwinDragonsBlock& b = run.b;
  if (!EnsureCross(run)) return Stage::kEnd;
  // Only the leader starts the battle: one request, then up to two more 100 ms apart.
  if (run.Leader() && !BattleStarted(s)) {
    app::LogLine(s, kTag, std::string("发起挑战") + (run.cross ? "真" : "假"));
    RequestHunterStartBattle(s, run.cross);
    if (!CanGoOn(s)) return Stage::kEnd;
    for (int i = 0; i < kRestarts && !BattleStarted(s); ++i) {
      app::LogLine(s, kTag, "再次发起挑战");
      RequestHunterStartBattle(s, run.cross);
      if (!WaitStep(s, kRestartPauseMs)) return Stage::kEnd;
    }
  }
  if (!EnsureCross(run)) return Stage::kEnd;
  int steps = 0;
  // Both roles wait up to 200 steps of 100 ms (20 s) for the battle to start.
  for (; steps < kFightSteps && !BattleStarted(s); ++steps) {
    if (!WaitStep(s, kFightStepMs)) return Stage::kEnd;
  }
  // A start seen within the first 10 steps (under about 1 s) gets a 1 s pause before the battle.
  if (steps < kFightQuick && !WaitStep(s, kFightPauseMs)) return Stage::kEnd;
  if (!BattleStarted(s)) {
    const Stage stage =
        GiveUp(run, run.Leader() ? "挑战发起失败，退出队伍" : "等待挑战超时，退出队伍");
    b.leader_pid = 0;
    return stage;
  }
  if (!WaitStep(s, kBeforeBattleMs)) return Stage::kEnd;
  engine::RunBattle(s, 0, 0, true, false, run.cross);
  if (!CanGoOn(s)) return Stage::kEnd;
  // A status below 1 is logged and opens no box.
  if (s.battle.status < 1) {
    app::LogLine(s, kTag, "挑战结果异常");
  } else if (b.remain_times > 0) {
    if (!WaitStep(s, kBeforeBoxMs)) return Stage::kEnd;
    app::LogLine(s, kTag, "开启宝箱");
    s.responses.answered = 0;
    RequestHunterOpenBox(s);
    if (!CanGoOn(s)) return Stage::kEnd;
    // Only an answered box request uses up a box opening.
    if (s.responses.answered != 0) --b.remain_times;
  }
  RequestHunterGetRoomInfo(s);
  if (!CanGoOn(s)) return Stage::kEnd;
  // Whether tries are left; a next-fight invite also needs GoesOn so none is sent when the loop is
  // about to stop.
  const bool more = b.remain_times > 0 || (b.team_remain_times > 0 && run.TeamMode());
  // No next fight is asked for once the run will not go on.
  if (run.Leader() && more && run.GoesOn()) {
    RequestHunterNextInvite(s);
    if (!CanGoOn(s)) return Stage::kEnd;
  }
  return Stage::kNext;
}

// The steps run in order; any result other than kOn ends the round with that result.
Stage Round(HunterRun& run) {
  if (!EnsureCross(run)) return Stage::kEnd;
  if (run.b.room_id == -1) {
    const Stage found = FindRoom(run);
    if (found != Stage::kOn) return found;
  }
  const Stage ready = AwaitReadiness(run);
  if (ready != Stage::kOn) return ready;
  const Stage matched = run.Leader() ? StartMatchAsLeader(run) : AwaitMatchAsMember(run);
  if (matched != Stage::kOn) return matched;
  const Stage opponent = AwaitOpponent(run);
  if (opponent != Stage::kOn) return opponent;
  return Fight(run);
}

}  // namespace

// Runs with no draws given.
void RunHunter(std::shared_ptr<session::GameSession>& current) { RunHunterWithDraw(current, {}); }

void RunHunterWithDraw(std::shared_ptr<session::GameSession>& current, const IndexDraw& draw) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::TwinDragonsBlock& b = s.events.twin_dragons;
  // The event's FuncList row is the sword tournament's.
  if (!engine::FeatureUnlocked(s, "华山论剑")) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动跨服双龙决")) return;
  if (b.remain_times <= 0 || b.window != 0) return;

  // Variant 1 is the own server; every other variant is cross-server.
  const bool cross = b.variant != kOwnServer;
  // A login the server confirmed late is not trusted: the link is made anew.
  if (cross && s.cross_state == 3) {
    session::RetireLink(s.connection.cross_link);
    s.cross_state = 0;
  }
  const int kind = cross ? kCrossKind : kOwnKind;
  // A window of -1 after a failed take zeroes the tries, so later passes stop at the tries check.
  if (!TakeEventWindow(s, b.window, kind)) {
    if (b.window == -1) b.remain_times = 0;
    return;
  }

  HunterRun run{held, s, b, cross, EventWindowWatch(kind), draw};
  // Starts with no room, so the first round reads the room list.
  b.room_id = -1;
  while (run.GoesOn()) {
    const Stage stage = Round(run);
    if (stage == Stage::kEnd) return;
    if (stage == Stage::kFinish) break;
  }
  // Reached when GoesOn turned false or a round finished; the run then logs and leaves once more.
  if (!CanGoOn(s)) return;
  app::LogLine(s, kTag, "退出");
  Leave(run);
}

}  // namespace events
