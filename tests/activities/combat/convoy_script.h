/*
 * Builds single-quoted JSON texts for Convoy.Get_all_ship answers. ShipText writes one Ship's
 * fields in a fixed member order. Route joins ships with commas and adds the chosen ship id, the
 * convoy and rob counts, and a fixed group name.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace combat::testing {

// Midnight UTC of a day: the game's day starts 8 hours earlier.
inline constexpr int64_t kUtcMidnight = 1700006400;

// By default a ship is level 50, type 1, and has no end time and no robbery.
struct Ship {
  int64_t id = 0;
  std::string nick;
  std::string guild;
  int level = 50;
  int type = 1;
  int64_t end_time = 0;
  std::string rob_nick;
  int64_t rob_end_time = 0;
  std::string rob_succ_nick;
};

inline std::string ShipText(const Ship& s) {
  // `type` is written as ship_id, and rob_back_pid and rob_back_cd are always written as 0.
  return "{'id':" + std::to_string(s.id) + ",'nick':'" + s.nick + "','group_name':'" + s.guild +
         "','level':" + std::to_string(s.level) + ",'ship_id':" + std::to_string(s.type) +
         ",'end_time':" + std::to_string(s.end_time) + ",'rob_nick':'" + s.rob_nick +
         "','rob_end_time':" + std::to_string(s.rob_end_time) +
         ",'rob_back_pid':0,'rob_back_cd':0,'rob_succ_nick':'" + s.rob_succ_nick + "'}";
}

// A Convoy.Get_all_ship answer.
inline std::string Route(const std::vector<Ship>& ships, int chosen = 0, int convoy_num = 1,
                         int rob_num = 0) {
  std::string list;
  // A comma goes before every ship but the first; with no ships the answer holds an empty list.
  for (const Ship& s : ships) list += (list.empty() ? "" : ",") + ShipText(s);
  // `chosen` becomes the answer's ship_id, 0 unless given.
  return "{'ships':[" + list + "],'ship_id':" + std::to_string(chosen) +
         ",'convoy_num':" + std::to_string(convoy_num) + ",'rob_num':" + std::to_string(rob_num) +
         ",'group_name':'华山派'}";
}

}  // namespace combat::testing
