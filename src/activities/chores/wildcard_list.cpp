#include "activities/chores/wildcard_list.h"

#include <string>

#include "platform/text_encoding.h"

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
  const std::string gbk_list = platform::Utf8ToGbk(list);
  const std::string gbk_name = platform::Utf8ToGbk(name);
  size_t start = 0;
  while (start <= gbk_list.size()) {
    size_t end = gbk_list.find(',', start);
    if (end == std::string::npos) end = gbk_list.size();
    const std::string entry = gbk_list.substr(start, end - start);
    if (!entry.empty() && Matches(entry, gbk_name)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace chores
