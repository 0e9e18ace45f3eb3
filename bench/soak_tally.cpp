#include "soak_tally.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "protocol/json_value.h"

namespace soak {

long RepeatWatch::Count(const std::vector<testing_support::ReceivedRequest>& requests,
                        bool after_unanswered) {
  long repeats = 0;
  for (const auto& r : requests) {
    const std::string fields = protocol::JsonToText(r.fields);
    Last now{r.Key(),
             std::hash<std::string>{}(fields),
             r.at_ms,
             r.unanswered,
             ++seq_,
             r.pushes_of_module,
             r.second_push_age_ms};
    const auto it = last_.find(r.client);
    if (it != last_.end() && it->second.key == now.key && it->second.fields == now.fields &&
        now.at_ms - it->second.at_ms < kQuickRepeatMs &&
        (!after_unanswered ||
         (it->second.unanswered && it->second.seq + 1 == now.seq &&
          it->second.pushes == now.pushes &&
          !(now.second_push_age_ms >= 0 && now.second_push_age_ms <= kPushBurstMs)))) {
      ++repeats;
      if (examples_.size() < 5) examples_.push_back(now.key + " " + fields);
    }
    last_[r.client] = std::move(now);
  }
  return repeats;
}

RoutineRun CostOf(const std::vector<testing_support::ReceivedRequest>& requests, size_t from,
                  size_t to, long battles, bool every_try) {
  constexpr int64_t kTimeoutMs = 5000;
  constexpr int64_t kStartBattleTimeoutMs = 8000;
  constexpr int64_t kRoundTimeoutMs = 10000;
  // The most any routine's Part lets it send one request (the same parameters) unanswered
  // within a run: the battle runner's three unanswered rounds (the daily bounty's three
  // activities each enter a town and ask the reward list; the side-quest list is asked
  // again when the first answer is missing). Different requests each have their own try,
  // as the base skills' raises, one per skill.
  const long kTries = every_try ? std::numeric_limits<long>::max() / 4 : 3;
  constexpr int64_t kPacingMs = 1000;
  // The pauses a routine's Part puts between its steps (the daily helper's 3 s before the
  // voucher goods, the shadow world's 1 s between cleans) come on top.
  constexpr int64_t kPausesMs = 5000;
  RoutineRun run;
  run.battles = battles;
  std::map<std::string, long> kinds;
  for (size_t i = from; i < to && i < requests.size(); ++i) {
    const std::string key = requests[i].Key();
    ++run.requests;
    if (key == "Player.") {
      ++run.keep_alives;
      run.allowed_ms += kTimeoutMs;
    } else if (key == "Battle.Next_round") {
      ++run.rounds;
      if (++kinds[key] <= kTries * std::max(1L, battles)) run.allowed_ms += kRoundTimeoutMs;
      run.allowed_ms += kPacingMs;
    } else if (++kinds[key + " " + protocol::JsonToText(requests[i].fields)] <= kTries) {
      run.allowed_ms += key == "Battle.Start_battle" ? kStartBattleTimeoutMs : kTimeoutMs;
    }
  }
  run.allowed_ms += battles * kPacingMs;
  if (run.requests > 0) run.allowed_ms += kPausesMs;
  return run;
}

void BusiestRuns::Offer(BusyRun run) {
  if (runs_.size() == n_ && run.own <= runs_.back().own) return;
  runs_.push_back(std::move(run));
  std::stable_sort(runs_.begin(), runs_.end(),
                   [](const BusyRun& a, const BusyRun& b) { return a.own > b.own; });
  if (runs_.size() > n_) runs_.pop_back();
}

void NoteDrivers(const std::vector<testing_support::ReceivedRequest>& requests, size_t from,
                 size_t to, RoutineRun& run) {
  std::map<std::string, long> sent;
  long richest = -1;
  for (size_t i = from; i < to && i < requests.size(); ++i) {
    const auto& r = requests[i];
    const long times = ++sent[r.Key()];
    if (times > run.most_sent_times) {
      run.most_sent_times = times;
      run.most_sent = r.Key();
    }
    if (r.answer_members > richest) {
      richest = r.answer_members;
      run.richest_answer =
          r.Key() + " (" + std::to_string(r.answer_members) + " members) " + r.answer;
    }
  }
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

std::vector<std::pair<std::string, long>> Top(const std::map<std::string, long>& counts, size_t n) {
  std::vector<std::pair<std::string, long>> top(counts.begin(), counts.end());
  std::stable_sort(top.begin(), top.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (top.size() > n) top.resize(n);
  return top;
}

}  // namespace soak
