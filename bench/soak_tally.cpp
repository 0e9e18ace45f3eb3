#include "soak_tally.h"

#include <algorithm>

#include "protocol/json_value.h"

namespace soak {

long RepeatWatch::Count(const std::vector<testing_support::ReceivedRequest>& requests) {
  long repeats = 0;
  for (const auto& r : requests) {
    Last now{r.Key(), protocol::JsonToText(r.fields), r.at_ms};
    const auto it = last_.find(r.client);
    if (it != last_.end() && it->second.key == now.key && it->second.fields == now.fields &&
        now.at_ms - it->second.at_ms < kQuickRepeatMs) {
      ++repeats;
      if (examples_.size() < 5) examples_.push_back(now.key + " " + now.fields);
    }
    last_[r.client] = std::move(now);
  }
  return repeats;
}

int64_t Median(std::vector<int64_t> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double Slope(const std::vector<double>& values) {
  const double n = static_cast<double>(values.size());
  if (values.size() < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = static_cast<double>(i);
    sx += x;
    sy += values[i];
    sxx += x * x;
    sxy += x * values[i];
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

std::vector<std::pair<std::string, long>> Top(const std::map<std::string, long>& counts,
                                              size_t n) {
  std::vector<std::pair<std::string, long>> top(counts.begin(), counts.end());
  std::stable_sort(top.begin(), top.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (top.size() > n) top.resize(n);
  return top;
}

}  // namespace soak
