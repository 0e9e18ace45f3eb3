#include "activities/chores/wildcard_list.h"

#include <string>

namespace chores {

namespace {

bool Matches(const std::string& entry, const std::string& name) {
  if (entry == name) return true;
  const size_t k = entry.size() - 1;
  if (entry.front() == '*') {
    return name.size() >= k && name.compare(name.size() - k, k, entry, 1, k) == 0;
  }
  if (entry.back() == '*') return name.size() >= k && name.compare(0, k, entry, 0, k) == 0;
  return false;
}

}  // namespace

bool MatchWildcardList(std::string_view list, std::string_view name) {
  if (list.find('*') == std::string_view::npos) return false;
  // On UTF-8 a byte match of whole characters starts and ends on character bounds; on
  // GBK a trailing byte can pass for an ASCII letter or half of another character.
  const std::string text(name);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string entry(list.substr(start, end - start));
    if (!entry.empty() && Matches(entry, text)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace chores
