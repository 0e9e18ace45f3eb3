/*
 * Tests a ship's type, owner name and guild against the user's robbing settings. The two list
 * filters share one comma-split walk whose entries match exactly or, when holding a star, as a
 * substring found at a UTF-8 character start.
 */
#include "activities/combat/rob_filters.h"

#include <string>

#include "session/settings_access.h"

namespace combat {

namespace {

// Flags 拦截商船_1 through 拦截商船_5 are read.
constexpr int kShipTypes = 5;

// UTF-8 continuation bytes have the form 10xxxxxx.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Found at the start of a character, so that no character of the name is split.
bool ContainsWhole(std::string_view name, std::string_view part) {
  // Every occurrence is tried, so a hit inside a character is skipped while a later one at a
  // character start still counts.
  for (size_t at = name.find(part); at != std::string_view::npos; at = name.find(part, at + 1)) {
    if (at == name.size() || !ContinuationByte(name[at])) return true;
  }
  return false;
}

bool ListAllows(int32_t category, std::string_view list, std::string_view name) {
  if (list.empty()) return true;
  bool matched = false;
  size_t start = 0;
  while (!matched) {
    const size_t comma = list.find(',', start);
    // When no comma is left the length is npos, so the last entry runs to the end. An empty entry
    // matches only an empty name.
    matched = RobListEntryMatches(list.substr(start, comma - start), name);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Category 0 keeps only the matches, and any other category inverts the result.
  return category == 0 ? matched : !matched;
}

}  // namespace

bool RobListEntryMatches(std::string_view entry, std::string_view name) {
  if (entry == name) return true;
  // Without a star only equality counts, and an empty name never matches a star entry.
  if (entry.find('*') == std::string_view::npos || name.empty()) return false;
  std::string part;
  // Every star is removed, so "a*b" searches the name for "ab".
  for (const char c : entry) {
    if (c != '*') part += c;
  }
  return ContainsWhole(name, part);
}

bool RobShipTypeAllowed(const session::SettingsRecord& settings, int32_t ship_type) {
  bool any = false;
  for (int n = 1; n <= kShipTypes; ++n) {
    if (!session::SettingFlag(settings, "拦截商船_", n)) continue;
    if (ship_type == n) return true;
    any = true;
  }
  // When no flag is on, any stays false and every type is allowed.
  return !any;
}

bool RobNameAllowed(const session::SettingsRecord& settings, std::string_view nick) {
  return ListAllows(session::SettingInt(settings, "拦截名单类别"),
                    session::SettingText(settings, "拦截指定名单"), nick);
}

bool RobGuildAllowed(const session::SettingsRecord& settings, std::string_view group_name) {
  return ListAllows(session::SettingInt(settings, "拦截帮派类别"),
                    session::SettingText(settings, "拦截指定帮派"), group_name);
}

}  // namespace combat
