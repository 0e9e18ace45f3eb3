#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace engine {

// Fights one battle to its end: starts it (unless the caller did), waits for every
// participant's readiness (unless skipped), asks for rounds in automatic mode,
// paced by the setting 战斗速度, and logs one summary line. The outcome stays in
// the session's battle record, also when work held back during the battle fought
// battles of its own before the runner returned. Its waits end early when the link is lost or the
// session is no longer the program's current one.
void RunBattle(session::GameSession& session, int64_t battle_type, int64_t battle_id,
               bool already_started = false, bool skip_ready_wait = false, bool cross_link = false);

// The battle requests; each gives the result of the send.
int RequestStartBattle(session::GameSession& session, int64_t battle_type, int64_t battle_id);
int RequestStartReady(session::GameSession& session, int ok, int link);
int RequestNextRound(session::GameSession& session, int use_skill, int auto_fight, int is_attacker,
                     int position, int job_index, int send_num, int use_sword_soul,
                     int call_weapon_soul, int use_special_skill, int link);

// The longest wait after one round, in ms.
constexpr int kMaxRoundPauseMs = 30'000;

// The wait after a round with `results` entries at a battle speed, in ms, at most
// kMaxRoundPauseMs.
int RoundPause(int speed, int results);

}  // namespace engine
