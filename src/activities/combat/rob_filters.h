#pragma once

#include <cstdint>
#include <string_view>

#include "session/settings_record.h"

namespace combat {

// The user's robbing filters, each true when the ship may be robbed.

// A ship type whose flag "拦截商船_<type>" is on; with no flag on, every type.
bool RobShipTypeAllowed(const session::SettingsRecord& settings, int32_t ship_type);
// The owner's name against "拦截指定名单" by "拦截名单类别" (0 only the listed, else all
// but them), the owner's guild against "拦截指定帮派" by "拦截帮派类别".
bool RobNameAllowed(const session::SettingsRecord& settings, std::string_view nick);
bool RobGuildAllowed(const session::SettingsRecord& settings, std::string_view group_name);

// One entry of such a list: equal to the name, or, holding "*", found in the name with
// its "*" removed, at a character's start ("*" alone: any non-empty name).
bool RobListEntryMatches(std::string_view entry, std::string_view name);

}  // namespace combat
