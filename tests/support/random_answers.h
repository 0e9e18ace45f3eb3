#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"

namespace testing_support {

// A seeded stream of draws (splitmix64), the same on every machine and library: the
// standard distributions are not, so a run's seed would not repeat elsewhere.
class Draws {
 public:
  explicit Draws(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // 0 … n-1; 0 for n 0.
  uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
  bool Chance(uint64_t in, uint64_t of) { return Below(of) < in; }

 private:
  uint64_t state_;
};

// An answer as the careless server wrote it: the frame's body after the two ids, and the
// values it meant, as the client's decoder would read them when no record was cut short.
struct RandomBody {
  std::vector<uint8_t> bytes;
  protocol::JsonValue fields;
  bool whole = true;  // false: some record ends before its last member
  long members = 0;   // of all its arrays and lists
  // The largest value of its top-level 8- and 16-bit counts (integers named for a number
  // of things or times left, as "left_num", "total", "remain_times"); 0 for none.
  int64_t largest_count = 0;
};

// Answers of every message by the definition's "R" alone, with values drawn to hit the
// edges of their kinds often: 0, 1, -1, the kind's least and greatest, values about 2^31,
// 2^32 and 2^53 for the 64-bit kind, non-finite reals, empty, long and Chinese texts with
// quotes, arrays and lists of 0 to a few dozen members drawn the same way, records with
// their last members missing.
class RandomAnswers {
 public:
  RandomAnswers(const protocol::ProtocolDefinitions& defs, uint64_t seed);

  RandomBody Body(const protocol::JsonValue& field_object);
  // A whole answer frame (length, ids, body) of "Module.Action", now and then compressed;
  // empty when the definition has no answer for it. `drawn`, when given, gets the body.
  std::vector<uint8_t> Frame(const std::string& module_action, RandomBody* drawn = nullptr);
  // Whether the next request goes unanswered (about one in eight).
  bool LeaveUnanswered() { return draws_.Chance(1, 8); }
  // The messages the game pushes unasked: the whole module Notify, every "Notify_" message
  // of the others, and the mail count.
  const std::vector<std::string>& Notifications() const { return notifications_; }
  std::string PickNotification() {
    return notifications_[static_cast<size_t>(draws_.Below(notifications_.size()))];
  }
  Draws& draws() { return draws_; }

 private:
  const protocol::ProtocolDefinitions& defs_;
  Draws draws_;
  std::vector<std::string> notifications_;
};

}  // namespace testing_support
