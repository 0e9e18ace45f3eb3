/*
 * Fights one battle through the server's Battle requests. RunBattle may first start the battle,
 * then waits for the readiness list to empty and asks for rounds one by one. It stops when the
 * battle record reports an end, a cap is reached or the session is abandoned. The shared
 * BattleRecord changes while requests wait and pauses pump events; the runner only reads those
 * changes. in_battle stays set for the whole fight, so notifications queue their fighting work.
 * RunBattle runs that work at the end and then restores this battle's record.
 */
#include "engine/battle_runner.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/battle_queue.h"
#include "link/keep_alive.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "session/settings_access.h"

namespace engine {

namespace {

constexpr int kMaxRounds = 200;
// Counted over the whole fight, not only in a row: the third unanswered round ends it.
constexpr int kMaxUnanswered = 3;
// The definition version from which the round request carries use_special_skill.
constexpr int kSpecialSkillVersion = 53;

std::string Number(int64_t n) { return std::to_string(n); }

// from_chars leaves value at 0 for empty or non-numeric text, so use_special_skill is then never
// sent; "53" sends it.
int DefinitionVersion2() {
  const std::string& text = app::Program().definitions.ver2;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The battle can no longer go on for this session: its link is gone, or a new
// login replaced it (whose battle is none of this runner's business).
bool Abandoned(const session::GameSession& s, int link) {
  // Only states 2 and 3 let the battle go on.
  if (s.state != 2 && s.state != 3) return true;
  if (!app::HasProgram() || app::Program().session.get() != &s) return true;
  return protocol::IsLinkLost(s, link);
}

// Waits `ms`, ending early once the battle is abandoned; false then.
bool Pause(session::GameSession& s, int ms, int link) {
  return !platform::WaitPumpingUntil(platform::CurrentClock(), ms,
                                     [&s, link] { return Abandoned(s, link); });
}

void ResetJson(protocol::JsonValue& slot) { protocol::JsonParse(slot, "{}"); }

void WaitForReadiness(session::GameSession& s, int link) {
  session::BattleRecord& b = s.battle;
  // Up to three passes of 3 s. While this player's id is still listed, each pass waits 2 s more
  // and sends Start_ready once. After that, up to 30 more seconds are given for the list to empty.
  for (int i = 0; i < 3 && !b.ready_ids.empty(); ++i) {
    if (!Pause(s, 3000, link)) return;
    // Handlers change the list between reads: index it afresh at every step.
    for (size_t k = 0; k < b.ready_ids.size(); ++k) {
      if (b.ready_ids[k] == s.player.player_id) {
        if (!Pause(s, 2000, link)) return;
        RequestStartReady(s, 0, link);
        break;
      }
      platform::PumpEventsOnce();
    }
  }
  for (int i = 0; i < 30 && !b.ready_ids.empty(); ++i) {
    if (!Pause(s, 1000, link)) return;
  }
}

void FightRounds(session::GameSession& s, int link) {
  session::BattleRecord& b = s.battle;
  // Starts at -1 so the first request carries send_num 0.
  b.round_index = -1;
  b.status = 0;
  b.now_round = 0;
  int rounds = 0;
  int unanswered = 0;
  while (b.status == 0 && rounds < kMaxRounds && b.position != -1 && !Abandoned(s, link)) {
    ++b.round_index;
    b.answered = 0;
    ResetJson(b.round_info);
    RequestNextRound(s, -1, 1, b.is_attacker, b.position, b.job_index, b.round_index, 0, 0, 0,
                     link);
    if (b.answered == 0 && ++unanswered >= kMaxUnanswered) break;
    // State 4 ends the fight at once, before the round is counted.
    if (b.status != 0 || s.state == 4) break;
    ++rounds;
    const int results = protocol::JsonArrayLength(protocol::JsonGetMember(b.round_info, "results"));
    if (!Pause(s, RoundPause(session::SettingInt(s.settings, "战斗速度"), results), link)) break;
    platform::PumpEventsOnce();
  }
}

}  // namespace

// Speed 3 with 4 results gives 4 × 800 = 3200 ms, capped at kMaxRoundPauseMs. Zero results gives
// 1000 ms. Speed 6 gives 100 ms for one result and 200 ms otherwise, and any other speed gives
// 2000 ms.
int RoundPause(int speed, int results) {
  if (speed >= 1 && speed <= 5) {
    // The count comes from the server: a round never holds the battle longer than
    // the cap, whatever it says.
    const int64_t pause = int64_t{results} * ((7 - speed) * 200);
    if (pause <= 0) return 1000;
    return static_cast<int>(std::min<int64_t>(pause, kMaxRoundPauseMs));
  }
  if (speed == 6) return results == 1 ? 100 : 200;
  return 2000;
}

int RequestStartBattle(session::GameSession& s, int64_t battle_type, int64_t battle_id) {
  const std::string params =
      "{'battle_type':" + Number(battle_type) + ",'battle_id':" + Number(battle_id) + "}";
  return protocol::SendRequestAndWait(s, "Battle", "Start_battle", params,
                                      protocol::WaitOptions().Timeout(8));
}

int RequestStartReady(session::GameSession& s, int ok, int link) {
  protocol::WaitOptions options;
  options.Timeout(5);
  options.cross = link;
  return protocol::SendRequestAndWait(s, "Battle", "Start_ready", "{'ok':" + Number(ok) + "}",
                                      options);
}

int RequestNextRound(session::GameSession& s, int use_skill, int auto_fight, int is_attacker,
                     int position, int job_index, int send_num, int use_sword_soul,
                     int call_weapon_soul, int use_special_skill, int link) {
  std::string params = "{'use_skill':" + Number(use_skill) + ",'auto_fight':" + Number(auto_fight) +
                       ",'is_attacker':" + Number(is_attacker) + ",'position':" + Number(position) +
                       ",'job_index':" + Number(job_index) + ",'send_num':" + Number(send_num) +
                       ",'use_sword_soul':" + Number(use_sword_soul) +
                       ",'call_weapon_soul':" + Number(call_weapon_soul);
  if (DefinitionVersion2() >= kSpecialSkillVersion) {
    params += ",'use_special_skill':" + Number(use_special_skill);
  }
  params += "}";
  protocol::WaitOptions options = protocol::WaitOptions::For("Battle.Next_round").Timeout(10);
  options.cross = link;
  return protocol::SendRequestAndWait(s, "Battle", "Next_round", params, options);
}

void RunBattle(session::GameSession& s, int64_t battle_type, int64_t battle_id,
               bool already_started, bool skip_ready_wait, bool cross_link) {
  const int link = cross_link ? 1 : 0;
  session::BattleRecord& b = s.battle;
  protocol::SendKeepAlive(s);
  if (!already_started) {
    b.position = 0;
    b.job_index = 0;
    b.ready_ids.clear();
    ResetJson(b.start_info);
    ResetJson(b.fightnum_info);
    RequestStartBattle(s, battle_type, battle_id);
  }
  // Set even for an already started battle, so RunOutsideBattle queues work from here on.
  s.run_state.in_battle = 1;
  if (!skip_ready_wait) WaitForReadiness(s, link);
  b.start_time = s.timers.server_clock;
  // The result is ignored; an abandoned session still reaches FightRounds, whose loop checks
  // Abandoned before the first round.
  Pause(s, 1000, link);
  FightRounds(s, link);
  app::LogLine(s, "[战斗]",
               "本次战斗共用" + Number(b.now_round) + "回合," +
                   Number(int64_t{s.timers.server_clock} - b.start_time) + "秒");
  s.run_state.in_battle = 0;
  protocol::SendKeepAlive(s);
  // RunWorkAfterBattle resets the queue and its drop count, so an empty queue skips both that and
  // the record copy.
  if (s.after_battle.empty()) return;
  // The held-back work fights battles of its own; the caller reads this one's.
  const session::BattleRecord own = s.battle;
  RunWorkAfterBattle(s);
  s.battle = own;
}

}  // namespace engine
