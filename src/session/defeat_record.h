#pragma once

#include <cstdint>
#include <string>

namespace session {

// A lost fight of the stage and event routines.
struct DefeatRecord {
  int32_t kind = 0;  // the game's battle type; the arena uses -11
  int32_t id_a = 0;  // -1: the opponent is named by id_b only
  int32_t fight_power = 0;
  int32_t id_b = 0;  // -1: the opponent is named by id_a only

  bool operator==(const DefeatRecord&) const = default;
};

// A lost convoy robbery; its kind is a text, and ship ids need 64 bits.
struct RobDefeatRecord {
  std::string kind;
  int32_t fight_power = 0;
  int64_t ship_id = 0;

  bool operator==(const RobDefeatRecord&) const = default;
};

}  // namespace session
