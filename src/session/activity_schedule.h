#pragma once

#include <cstdint>
#include <string>

namespace session {

// One timed-event window of the day.
struct ActivitySchedule {
  int32_t number = 0;    // from 1
  int32_t activity = 0;  // the event's row in ConfigActivity
  std::string name;
  std::string dates;
  std::string times;  // "21:00-21:30"
  int32_t rule = 0;
  int32_t start = 0;  // Unix seconds; 0: no window today
  int32_t end = 0;
  int32_t state = 0;  // 0 none, 1 not yet, 2 open, 3 ended

  bool operator==(const ActivitySchedule&) const = default;
};

}  // namespace session
