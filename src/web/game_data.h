#pragma once

#include <string_view>

namespace session {

// Roots of the two game-data download servers ("http://" and a host, no trailing slash), from
// which protocol definitions are fetched: the program-wide settings file names them, section
// "GameData", keys "Server1" and "Server2"; a missing or empty key takes the default below.
inline constexpr std::string_view kGameDataSection = "GameData";
inline constexpr std::string_view kGameDataServerKey = "Server1";
inline constexpr std::string_view kGameDataServerKey2 = "Server2";
inline constexpr std::string_view kGameDataServerRoot = "http://gamedata1.pellamy-vintari.invalid";
inline constexpr std::string_view kGameDataServerRoot2 = "http://gamedata2.pellamy-vintari.invalid";

// Start-up: the field-type names and the carried protocol definition, the two download bases
// of the game data (from the settings file that `ProgramGlobals.softset_path` names), then the
// game data itself. zlib is linked, so no library file is written.
void InitProtocolAndData();

// Loads "sv.dll" of the run directory into the program's game-data tables, unless the loaded
// data version is already the latest one announced. A missing or broken file is told in a
// message box "悲剧"; a broken one leaves no tables and no data version, so the next call tries
// again. The table "HolyLandEnemy" (holy-land enemy level to EnemyRoleList id) is added.
void LoadGameData();

}  // namespace session
