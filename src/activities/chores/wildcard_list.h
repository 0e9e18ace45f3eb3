#pragma once

#include <string_view>

namespace chores {

// Whether `name` matches an entry of a comma-separated list that holds a "*" somewhere:
// the entry itself, "*" + a suffix or a prefix + "*". Entries are not trimmed; bytes are
// compared as the game's GBK text, so "*" + one Chinese character compares two bytes.
bool MatchWildcardList(std::string_view list, std::string_view name);

}  // namespace chores
