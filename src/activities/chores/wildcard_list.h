#pragma once

#include <string_view>

namespace chores {

// Whether `name` matches an entry of a comma-separated list that holds a "*" somewhere:
// the entry itself, "*" + a suffix or a prefix + "*". Entries are not trimmed; the texts
// are compared as UTF-8, whole characters against whole characters.
bool MatchWildcardList(std::string_view list, std::string_view name);

}  // namespace chores
