#pragma once

#include <string>
#include <vector>

namespace autoplay {

// Whether every expected line comes in this order (each a prefix of a log line).
inline bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& line : lines) {
    if (at < want.size() && line.rfind(want[at], 0) == 0) ++at;
  }
  return at == want.size();
}

}  // namespace autoplay
