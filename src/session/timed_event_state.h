#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/json_value.h"

namespace session {

// Every event block has a window word: above 0 seconds to wait, 0 due, -1 closed
// or done. The JSON fields share the answers' nodes.

struct CrossLoginBlock {
  int32_t sid = 0;   // cross-server id for the current kind; 0 unknown
  std::string info;  // JSON text
  std::string time;
  std::string hash;                // JSON text
  protocol::JsonValue activities;  // [{sid, index}]
};

struct HolyLandBlock {
  int32_t window = 0;
  int32_t enemies_active = 0;
  int32_t enemy_level = 0;  // -1: not entered
  int64_t boss_health = 0;
  int32_t boss_health_units = 0;  // at most 100
  int32_t revival_cd = 0;         // seconds before the next challenge
  int32_t total_hurt = 0;
  int32_t attack_pri_light_end_time = 0;
  int32_t pri_light_remain_seconds = 0;
  protocol::JsonValue enemies;
  protocol::JsonValue rank;
  protocol::JsonValue lights;
  int32_t ProtocolLogFile = 0;  // above 0 while the debug file is open
};

struct MultiMissionBlock {
  int32_t window = 0;
  int32_t status = 0;  // of the last Enter_room answer; -1 while joining
  protocol::JsonValue rooms;
  int32_t remain_times = 0;
  int32_t key = 0;
  int64_t room_id = 0;
  int32_t mission_id = 0;
  int64_t leader_pid = 0;
  protocol::JsonValue partners;
  int32_t is_pass = 0;
  int32_t routine_flag = 0;
  std::vector<std::string> texts = {std::string()};
};

struct TwinDragonsBlock {
  int32_t variant = 0;  // 1 same server, 10 cross-server
  int32_t window = 0;
  int32_t points = 0;
  int32_t had_team = 0;
  protocol::JsonValue rooms;
  int32_t spare = 0;    // a word nothing reads
  int32_t room_id = 0;  // -1: in no room
  int64_t leader_pid = 0;
  protocol::JsonValue partners;
  int32_t remain_times = 0;
  int32_t is_team = 0;
  std::string team_name;
  int32_t team_num = 0;
  int32_t team_points = 0;
  int32_t team_remain_times = 0;
  int32_t team_buy_times = 0;
  int32_t matching = 0;
  protocol::JsonValue opponent;
  std::vector<std::string> blacklist = {std::string()};  // owners of rooms given up
};

struct SwordTournamentBlock {
  int32_t window = 0;
  int32_t points = 0;
  int32_t group = 0;
  int32_t num = 0;
  int32_t remain_times = 0;  // fights left today
  int32_t buy_times = 0;
  int32_t win_num = 0;
  protocol::JsonValue opponent;
  int32_t matching = 0;
};

struct CampContestBlock {
  int32_t window = 0;
  int32_t camp_side = 0;
  int32_t stage = 0;  // 1 left, 2 joined, 3 matching, 4 final
  int32_t win = 0;
  int32_t lost = 0;
  int32_t max_win_streak = 0;
  int32_t win_streak = 0;
  int32_t coins = 0;
  int32_t fame = 0;
  int32_t match_ok = 0;
  int32_t cd_time = 0;  // match cool-down, seconds
  protocol::JsonValue opponent;
};

struct IceFireBlock {
  int32_t window = 0;
  int32_t match_ok = 0;
  int32_t today_honour = 0;
  int32_t today_award_times = 0;
  int32_t revival_cd = 0;  // above 0: dead
  int32_t pos_x = 0;
  int32_t pos_y = 0;
  int32_t start_x = 0;
  int32_t start_y = 0;
  int32_t move_succ = 0;  // -1 while pending, as the two below
  int32_t collect_succ = 0;
  int32_t fight_succ = 0;
  int32_t start_time = 0;
  int32_t side = 0;  // 1 ice, 2 fire
  int32_t crt_boss_health = 0;
  int32_t team_index = 0;  // 0 ice, 1 fire
  int32_t mining_num = 0;
  int32_t round_honour = 0;
  int32_t kill_times = 0;
  int32_t killed_times = 0;
  protocol::JsonValue ice_players;  // player id as decimal text -> entry
  protocol::JsonValue fire_players;
  protocol::JsonValue team_info;
  protocol::JsonValue minings;
  protocol::JsonValue bufs;
  int32_t win_team = 0;
};

struct PeakDuelBlock {
  int32_t variant = 0;  // 4, 7 or 8
  int32_t window = 0;
};

struct RabbitInvasionBlock {
  int32_t window = 0;
  int32_t could = 0;
  int32_t is_win = 0;
  int32_t rabbit_lock = 0;
  int32_t could_join = 0;
  int32_t left_secs = 0;
  int32_t taked = 0;
  int32_t award_fames = 0;
  protocol::JsonValue rabbits;
  protocol::JsonValue in_cage;
  int32_t state = 0;  // of the last Start_battle answer; -1 while waiting
};

struct GuildFightBlock {
  int32_t window = 0;
};

struct ChampionshipBlock {
  int32_t window = 0;
  int32_t championship_side = 0;
  int32_t win_side = 0;
  int32_t fight_flag = 0;
  int32_t points = 0;
  int32_t fight_status = 0;
  protocol::JsonValue channel_list;  // the latest Quick_channel or Notify_change_anonymous
};

struct GuildSchoolBlock {
  int32_t window = 0;
  int32_t delay = 0;  // server time until which the seat state holds
  int32_t sit_state = 0;
  int32_t seat = 0;  // 0: no seat
  int32_t ended = 0;
  int32_t question_index = 0;
  int32_t chosen_answer = 0;  // 0..3, -1 none
  int32_t question_id = 0;    // 0: no open question
  std::string answer_a;
  std::string answer_b;
  std::string answer_c;
  std::string answer_d;
};

struct GuildBattleBlock {
  int32_t window = 0;
};

struct CrossContestBlock {
  int32_t window = 0;
};

struct PanningBlock {
  int32_t window = 0;
  int32_t wear = 0;  // hoes left
  protocol::JsonValue items;
};

// One block per timed event, in the game's order.
struct TimedEventState {
  CrossLoginBlock cross_login;
  HolyLandBlock holy_land;
  MultiMissionBlock multi_mission;
  TwinDragonsBlock twin_dragons;
  SwordTournamentBlock sword_tournament;
  CampContestBlock camp;
  IceFireBlock ice_fire;
  PeakDuelBlock peak_duel;
  RabbitInvasionBlock rabbit_invasion;
  GuildFightBlock guild_fight;
  ChampionshipBlock championship;
  GuildSchoolBlock guild_school;
  GuildBattleBlock guild_battle;
  CrossContestBlock cross_contest;
  PanningBlock panning;
};

}  // namespace session
