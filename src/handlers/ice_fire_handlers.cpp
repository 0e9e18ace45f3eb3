/*
 * Handles answers and notifications for the ice-fire battle event, keeping room, player, mine and
 * team state in session.events.ice_fire. Players sit in two JSON objects, ice and fire, keyed by
 * pid as a decimal string and built on Enter_room. Later notifications patch an entry's members
 * through SetMembers, which skips pids on neither side. A mining-output notification stamps the
 * mine's output time and queues a walk to that mine followed by a collect request, one walk at a
 * time. The own position comes from Notify_moves, and revival_cd from the battle and revival
 * notifications.
 */
#include "handlers/ice_fire_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[跨服战场]";
// 20 polls of 100 ms each wait up to about two seconds for the player to arrive.
constexpr int kArrivalPolls = 20;
constexpr int kPollMs = 100;
// Mine outputs kept while the player walks to another; there are five mines.
constexpr size_t kMaxPendingMines = 16;

void Log(const session::GameSession& session, std::string_view text) {
  app::LogLine(session, kTag, text);
}

// The entry of a player: among the ice players, else the fire players; empty when
// the player is on neither side. The entry is shared, so setting its members
// changes the block.
protocol::JsonValue PlayerEntry(const session::IceFireBlock& block, const protocol::JsonValue& v,
                                std::string_view member) {
  // The pid is read as a 64-bit integer and turned into a decimal string, the same key form that
  // Players uses.
  const std::string key = std::to_string(ReadInt64(v, member));
  if (protocol::JsonHasMember(block.ice_players, key)) {
    return protocol::JsonGetMember(block.ice_players, key);
  }
  if (protocol::JsonHasMember(block.fire_players, key)) {
    return protocol::JsonGetMember(block.fire_players, key);
  }
  // The default value fails the object-type check that callers make before they write.
  return {};
}

// Each pair is (to, from). For example, {"at_x","to_x"} copies the source's to_x into the entry's
// at_x. A pid on neither side writes nothing.
void SetMembers(session::GameSession& session, const protocol::JsonValue& source,
                std::string_view pid_member,
                std::initializer_list<std::pair<const char*, const char*>> members) {
  protocol::JsonValue entry = PlayerEntry(session.events.ice_fire, source, pid_member);
  if (protocol::JsonGetType(entry) != protocol::kJsonObject) return;
  for (const auto& [to, from] : members) {
    protocol::JsonSetMember(entry, to, protocol::JsonGetMember(source, from));
  }
}

// 1 or 0 from ReadTruth on succ with 1 as its third argument.
int32_t SuccFlag(const protocol::JsonValue& answer) { return ReadTruth(answer, "succ", 1) ? 1 : 0; }

// Turns an array of player objects into an object keyed by pid. A repeated pid keeps the last
// element, and an empty list gives {}.
protocol::JsonValue Players(const protocol::JsonValue& list) {
  protocol::JsonValue players;
  protocol::JsonParse(players, "{}");
  const int n = protocol::JsonArrayLength(list);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue element = protocol::JsonArrayElement(list, i);
    protocol::JsonSetMember(players, std::to_string(ReadInt64(element, "pid")), element);
  }
  return players;
}

// An index fits a list when index + 1 is at most its length.
bool FitsList(const protocol::JsonValue& list, double index) {
  // With a list of length 5, indexes 0 through 4 fit. 3.5 also fits, since 4.5 ≤ 5, and callers
  // then truncate it to 3. 4.5 does not fit, since 5.5 > 5.
  return index >= 0 && index + 1 <= protocol::JsonArrayLength(list);
}

void WalkAndCollect(session::GameSession& session, int index) {
  session::IceFireBlock& b = session.events.ice_fire;
  // Nothing is done while the player is waiting to revive.
  if (b.revival_cd > 0) return;
  // An index outside 0–4 gives (0, 0), and the walk heads there.
  const auto [x, y] = IceFireMinePosition(index);
  // -1 is set before sending, so the check below sees only this Move's answer, which OnIceFireMove
  // writes. Any answer other than 1 ends the walk.
  b.move_succ = -1;
  RequestIceFireMove(session, b.pos_x, b.pos_y, x, y);
  if (b.move_succ != 1) return;
  // Pumping events lets Notify_moves update pos_x and pos_y. After 20 polls, the collect is sent
  // from wherever the player stands, even if not yet at the mine.
  for (int i = 0; i < kArrivalPolls && !(b.pos_x == x && b.pos_y == y); ++i) {
    platform::WaitPumpingEvents(kPollMs);
  }
  RequestIceFireCollectMining(session, b.pos_x, b.pos_y, index);
}

}  // namespace

// Fixed map coordinates of the five mines, indexed 0 to 4.
std::pair<int, int> IceFireMinePosition(int index) {
  switch (index) {
    case 0:
      return {2292, 1716};
    case 1:
      return {1308, 1284};
    case 2:
      return {1671, 2314};
    case 3:
      return {3684, 2556};
    case 4:
      return {2940, 1277};
    default:
      return {0, 0};
  }
}

void HandleIceFireResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer) {
  // Notify_buf_collected and Notify_mining_collector share one handler. Three actions are ignored.
  static const ActionEntry kTable[] = {
      {"Clear_revival_cd", OnIceFireClearRevivalCd},
      {"Collect_buf", IgnoreAnswer},
      {"Collect_mining", OnIceFireCollectMining},
      {"Enter_room", OnIceFireEnterRoom},
      {"Fight_boss", OnIceFireFightBoss},
      {"Fight_player", OnIceFireFightPlayer},
      {"Info", OnIceFireInfo},
      {"Join", OnIceFireJoin},
      {"Move", OnIceFireMove},
      {"Notify_battle_vs", OnIceFireNotifyBattleVs},
      {"Notify_buf_collected", OnIceFireNotifyCollected},
      {"Notify_crt_health", IgnoreAnswer},
      {"Notify_fight", OnIceFireNotifyFight},
      {"Notify_match_ok", OnIceFireNotifyMatchOk},
      {"Notify_mining_collected", IgnoreAnswer},
      {"Notify_mining_collector", OnIceFireNotifyCollected},
      {"Notify_mining_output", OnIceFireNotifyMiningOutput},
      {"Notify_moves", OnIceFireNotifyMoves},
      {"Notify_result", OnIceFireNotifyResult},
      {"Notify_revival", OnIceFireNotifyRevival},
      {"Notify_room_stage", OnIceFireNotifyRoomStage},
      {"Notify_team_mining", OnIceFireNotifyTeamMining},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnIceFireClearRevivalCd(session::GameSession& session, const protocol::JsonValue& answer) {
  // Only the own player's clear resets revival_cd. Any known player's entry has death_time set to
  // 0.
  if (IsOwnId(session, answer, "pid")) {
    session.events.ice_fire.revival_cd = 0;
    Log(session, "复活成功");
  }
  protocol::JsonValue entry = PlayerEntry(session.events.ice_fire, answer, "pid");
  if (protocol::JsonGetType(entry) == protocol::kJsonObject) {
    protocol::JsonSetMember(entry, "death_time", 0);
  }
}

void OnIceFireCollectMining(session::GameSession& session, const protocol::JsonValue& answer) {
  // The raw succ is kept, and only exactly 1 logs as a success.
  session.events.ice_fire.collect_succ = ReadInt(answer, "succ");
  Log(session, session.events.ice_fire.collect_succ == 1 ? "采集成功" : "采集失败");
}

void OnIceFireEnterRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  // The room fields below are stored even when succ fails.
  session.responses.result = SuccFlag(answer);
  session::IceFireBlock& b = session.events.ice_fire;
  b.start_time = ReadInt(answer, "start_time");
  b.crt_boss_health = ReadInt(answer, "crt_boss_health");
  b.team_index = ReadInt(answer, "team_index");
  b.mining_num = ReadInt(answer, "mining_num");
  b.round_honour = ReadInt(answer, "round_honour");
  b.kill_times = ReadInt(answer, "kill_times");
  b.killed_times = ReadInt(answer, "killed_times");
  b.ice_players = Players(protocol::JsonGetMember(answer, "ice_pids"));
  b.fire_players = Players(protocol::JsonGetMember(answer, "fire_pids"));
  b.team_info = protocol::JsonGetMember(answer, "team_info");
  b.minings = protocol::JsonGetMember(answer, "minings");
  b.bufs = protocol::JsonGetMember(answer, "bufs");
  // Side 1 when the own pid is an ice key, otherwise 2, including when the pid is on neither side.
  const bool ice = protocol::JsonHasMember(b.ice_players, std::to_string(session.player.player_id));
  b.side = ice ? 1 : 2;
}

void OnIceFireFightBoss(session::GameSession& session, const protocol::JsonValue& answer) {
  // fight_succ keeps the raw succ, while the log line uses SuccFlag.
  session.events.ice_fire.fight_succ = ReadInt(answer, "succ");
  Log(session, SuccFlag(answer) ? "发起挑战BOSS成功" : "发起挑战BOSS失败");
}

void OnIceFireFightPlayer(session::GameSession& session, const protocol::JsonValue& answer) {
  session.events.ice_fire.fight_succ = ReadInt(answer, "succ");
  Log(session, SuccFlag(answer) ? "发起挑战玩家成功" : "发起挑战玩家失败");
}

void OnIceFireInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session::IceFireBlock& b = session.events.ice_fire;
  b.match_ok = ReadInt(answer, "match_ok");
  b.today_honour = ReadInt(answer, "today_honour");
  b.today_award_times = ReadInt(answer, "today_award_times");
}

void OnIceFireJoin(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  session.responses.result = SuccFlag(answer);
  if (session.responses.result == 1) Log(session, "报名成功，等待加入");
}

void OnIceFireMove(session::GameSession& session, const protocol::JsonValue& answer) {
  session.events.ice_fire.move_succ = ReadInt(answer, "succ");
  Log(session, session.events.ice_fire.move_succ == 1 ? "移动成功" : "移动失败");
}

void OnIceFireNotifyBattleVs(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue vs = protocol::JsonGetMember(answer, "vs");
  // Both fighters are needed, so shorter lists are ignored.
  if (protocol::JsonArrayLength(vs) < 2) return;
  const protocol::JsonValue first = protocol::JsonArrayElement(vs, 0);
  const protocol::JsonValue second = protocol::JsonArrayElement(vs, 1);
  const std::string text = ReadText(first, "nick") + " VS " + ReadText(second, "nick");
  const bool own_first = IsOwnId(session, first, "pid");
  if (own_first || IsOwnId(session, second, "pid")) {
    const protocol::JsonValue& own = own_first ? first : second;
    // A remain_health of zero means the own player lost, so revival_cd is set to 16. Fights
    // between two other players are only used to update fight_num below.
    if (ReadReal(own, "remain_health") != 0) {
      Log(session, text + "，你打赢了");
    } else {
      Log(session, text + "，你被打败了");
      session.events.ice_fire.revival_cd = 16;
    }
  }
  SetMembers(session, first, "pid", {{"fight_num", "fight_num"}});
  SetMembers(session, second, "pid", {{"fight_num", "fight_num"}});
}

void OnIceFireNotifyCollected(session::GameSession& session, const protocol::JsonValue& answer) {
  // The collecting player is named by collect_pid, and only that player's position changes.
  SetMembers(session, answer, "collect_pid", {{"crt_x", "crt_x"}, {"crt_y", "crt_y"}});
}

void OnIceFireNotifyFight(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue fights = protocol::JsonGetMember(answer, "fights");
  // Only the first two fighters are updated, and a list shorter than two is ignored.
  if (protocol::JsonArrayLength(fights) < 2) return;
  for (int i = 0; i < 2; ++i) {
    SetMembers(session, protocol::JsonArrayElement(fights, i), "pid",
               {{"crt_x", "crt_x"}, {"crt_y", "crt_y"}});
  }
}

void OnIceFireNotifyMatchOk(session::GameSession& session, const protocol::JsonValue&) {
  session.events.ice_fire.match_ok = 1;
  Log(session, "匹配成功");
}

void OnIceFireNotifyMiningOutput(session::GameSession& session, const protocol::JsonValue& answer) {
  session::IceFireBlock& b = session.events.ice_fire;
  const double index = ReadReal(answer, "index");
  // A valid index stamps that mine with the current server clock.
  if (FitsList(b.minings, index)) {
    protocol::JsonValue mine = protocol::JsonArrayElement(b.minings, static_cast<int>(index));
    protocol::JsonSetMember(mine, "output_time", session.timers.server_clock);
  }
  // One walk to a mine at a time; an output that arrives during a walk is walked
  // to after it instead of inside it.
  const int mine = ReadInt(answer, "index");
  RunUnlessBusy(
      session, "Ice_fire.Notify_mining_output",
      [mine](session::GameSession& s) { WalkAndCollect(s, mine); }, kMaxPendingMines);
}

void OnIceFireNotifyMoves(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue moves = protocol::JsonGetMember(answer, "moves");
  const int n = protocol::JsonArrayLength(moves);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue move = protocol::JsonArrayElement(moves, i);
    // The destination to_x and to_y is stored as the entry's at_x and at_y, and the own player's
    // destination also becomes pos_x and pos_y.
    SetMembers(session, move, "player_id", {{"at_x", "to_x"}, {"at_y", "to_y"}});
    if (IsOwnId(session, move, "player_id")) {
      session.events.ice_fire.pos_x = ReadInt(move, "to_x");
      session.events.ice_fire.pos_y = ReadInt(move, "to_y");
    }
  }
}

void OnIceFireNotifyResult(session::GameSession& session, const protocol::JsonValue& answer) {
  session::IceFireBlock& b = session.events.ice_fire;
  b.win_team = ReadInt(answer, "win_team");
  // The result compares the team index from Enter_room with win_team.
  Log(session, b.team_index == b.win_team ? "本场胜利了！" : "本场失败了！");
}

void OnIceFireNotifyRevival(session::GameSession& session, const protocol::JsonValue& answer) {
  session::IceFireBlock& b = session.events.ice_fire;
  if (IsOwnId(session, answer, "pid")) {
    // Own defeat sets a 15 s revival wait and sends the position back to start_x and start_y.
    b.revival_cd = 15;
    b.pos_x = b.start_x;
    b.pos_y = b.start_y;
    Log(session, "被战败了");
  }
  // crt_health is filled from total_health, so the revived entry shows full health.
  SetMembers(session, answer, "pid",
             {{"total_health", "total_health"},
              {"crt_health", "total_health"},
              {"death_time", "death_time"}});
}

void OnIceFireNotifyRoomStage(session::GameSession& session, const protocol::JsonValue&) {
  // side was set in Enter_room, and any value other than 1 logs the fire team.
  Log(session, session.events.ice_fire.side == 1 ? "被分配到冰[蓝]队！" : "被分配到火[红]队！");
}

void OnIceFireNotifyTeamMining(session::GameSession& session, const protocol::JsonValue& answer) {
  session::IceFireBlock& b = session.events.ice_fire;
  const double index = ReadReal(answer, "team_index");
  // A team_index outside team_info changes nothing.
  if (!FitsList(b.team_info, index)) return;
  protocol::JsonValue team = protocol::JsonArrayElement(b.team_info, static_cast<int>(index));
  protocol::JsonSetMember(team, "mining_total_num",
                          protocol::JsonGetMember(answer, "mining_total_num"));
}

int RequestIceFireMove(session::GameSession& session, int crt_x, int crt_y, int to_x, int to_y) {
  // Sends the current and target positions. Both senders pass WaitOptions().OnCross().
  return protocol::SendRequestAndWait(
      session, "Ice_fire", "Move",
      RequestParams({{"crt_x", crt_x}, {"crt_y", crt_y}, {"to_x", to_x}, {"to_y", to_y}}),
      protocol::WaitOptions().OnCross());
}

int RequestIceFireCollectMining(session::GameSession& session, int crt_x, int crt_y, int index) {
  // Collects from the current position. The answer sets collect_succ through
  // OnIceFireCollectMining.
  return protocol::SendRequestAndWait(
      session, "Ice_fire", "Collect_mining",
      RequestParams({{"crt_x", crt_x}, {"crt_y", crt_y}, {"index", index}}),
      protocol::WaitOptions().OnCross());
}

}  // namespace handlers
