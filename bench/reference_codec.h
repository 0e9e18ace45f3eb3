#pragma once

// A hand-written codec for the few messages the benchmarks measure: what a decoder that knows
// its messages at compile time costs, with the same bounds checks as the program's codec.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<uint8_t>;

// Role.Get_main_role_data's answer: three fields.
struct MainRoleData {
  int32_t friend_point = 0;
  int32_t soul = 0;
  int32_t voucher = 0;
};

// Town.Enter's answer.
struct TownEnter {
  int64_t player_id = 0;
  int16_t at_y = 0;
  int16_t pet_id = 0;
  int16_t at_x = 0;
  std::string nickname;
  int8_t role_id = 0;
  int16_t level = 0;
  int16_t fashion_id = 0;
  int16_t weapon_id = 0;
  std::string group_name;
};

// Battle.Next_round's answer, five records deep.
struct JobIndex {
  int64_t player_id = 0;
  int8_t job_index = 0;
};
struct Buff {
  int16_t buff_id = 0;
  int32_t value = 0;
  int8_t round = 0;
};
struct Effect {
  int8_t effect_type = 0;
  int32_t value = 0;
  std::vector<Buff> buffs;
};
struct Target {
  int8_t is_attacker = 0;
  int8_t position = 0;
  int32_t health = 0;
  int16_t momentum = 0;
  std::vector<Effect> effects;
};
struct Action {
  int16_t skill_id = 0;
  std::vector<Target> targets;
};
struct RoundResult {
  int8_t is_attacker = 0;
  int8_t position = 0;
  int16_t momentum = 0;
  std::vector<Action> actions;
};
struct NextRound {
  int8_t status = 0;
  int16_t now_round = 0;
  std::vector<JobIndex> attacker_job_indexs;
  std::vector<JobIndex> defender_job_indexs;
  std::vector<RoundResult> results;
};

// A frame is the bytes after the length field: module id, action id, the fields.
// Decoding gives false for another message, too few bytes or a count above the bytes left.
bool DecodeFrame(std::span<const uint8_t> frame, MainRoleData& out);
bool DecodeFrame(std::span<const uint8_t> frame, TownEnter& out);
bool DecodeFrame(std::span<const uint8_t> frame, NextRound& out);

Bytes EncodeFrame(const MainRoleData& answer);
Bytes EncodeFrame(const TownEnter& answer);
Bytes EncodeFrame(const NextRound& answer);

// Player.Login's request.
struct LoginRequest {
  int64_t unixtime = 0;
  int64_t platform_regdate = 0;
  std::string client;
  std::string hashcode;
  std::string source;
  std::string username;
  int32_t mix_id = 0;
  int8_t addicted = 0;
};

// Item.Sort_item's request: items, each with its original places.
struct PositionInfo {
  int16_t num = 0;
  int16_t pos = 0;
};
struct SortedItem {
  int16_t item_id = 0;
  std::vector<PositionInfo> original_pos_infos;
  int16_t num = 0;
};
struct SortItemRequest {
  int8_t is_bag = 0;
  std::vector<SortedItem> items;
};

// Whole request frames: the length field, the ids, the fields, the trailer.
Bytes EncodeRequestFrame(const LoginRequest& request, int32_t trailer);
Bytes EncodeRequestFrame(const SortItemRequest& request, int32_t trailer);

}  // namespace bench
