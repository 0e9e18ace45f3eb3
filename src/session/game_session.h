#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session/account_record.h"
#include "session/activity_counters.h"
#include "session/activity_schedule.h"
#include "session/battle_record.h"
#include "session/connection_record.h"
#include "session/defeat_record.h"
#include "session/group_record.h"
#include "session/item_entry.h"
#include "session/login_params.h"
#include "session/player_record.h"
#include "session/response_store.h"
#include "session/role_entry.h"
#include "session/run_state_record.h"
#include "session/session_timers.h"
#include "session/settings_record.h"
#include "session/timed_event_state.h"

namespace session {

// The record of the logged-in game account. A default-constructed session is
// the blank one: state 0, texts empty, numbers 0, JSON fields empty; roles,
// items, defeats, rob_defeats, schedule and the event blocks' text lists hold
// one blank element, strengthen_cooldowns and ready_ids one 0.
//
// Copying duplicates texts, buffers, lists and sub-records, shares the JSON
// nodes, and leaves the three links null.
//
// Sessions live in shared pointers, so work run later holds a weak one and
// finds out whether its session is still there.
struct GameSession : std::enable_shared_from_this<GameSession> {
  int32_t state = 0;        // 0 out, 1 logging in, 2 in game, 3 auto-play, 4 link lost
  int32_t cross_state = 0;  // 0 none, 1 logging in, 2 in, 3 confirmed late, 4 lost
  AccountRecord account;
  LoginParams login_params;
  ConnectionRecord connection;
  PlayerRecord player;
  GroupRecord group;
  std::vector<RoleEntry> roles = {RoleEntry{}};
  std::vector<ItemEntry> items = {ItemEntry{}};
  SessionTimers timers;
  RunStateRecord run_state;
  ActivityCounters counters;
  BattleRecord battle;
  ResponseStore responses;
  std::vector<DefeatRecord> defeats = {DefeatRecord{}};
  std::vector<RobDefeatRecord> rob_defeats = {RobDefeatRecord{}};
  std::vector<ActivitySchedule> schedule = {ActivitySchedule{}};
  TimedEventState events;
  SettingsRecord settings;
  // Work held back while a battle runs, done when the battle runner returns.
  std::vector<std::function<void(GameSession&)>> after_battle;
  // Arrivals refused since the queue above was last emptied.
  int32_t after_battle_dropped = 0;
  // Handlers that send and wait, by name: whether one runs, and the arrivals kept
  // until it returns.
  struct BusyHandler {
    bool busy = false;
    std::deque<std::function<void(GameSession&)>> pending;
  };
  std::map<std::string, BusyHandler, std::less<>> busy_handlers;
  // The World chat's repeats of the player's own echo-channel lines: whether one is
  // under way, and the hashes of the texts already repeated. Each session has its own
  // bound, so one account's run cannot silence the next.
  struct ChatEcho {
    bool busy = false;
    std::vector<size_t> repeated;
  };
  ChatEcho chat_echo;
};

std::shared_ptr<GameSession> MakeBlankSession();

// The next session of a game entry: a copy of the current one, without its links.
std::shared_ptr<GameSession> CopySession(const GameSession& source);

}  // namespace session
