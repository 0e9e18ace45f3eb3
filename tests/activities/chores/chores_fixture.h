#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "activities/activity_fixture.h"
#include "session/settings_access.h"

namespace chores::testing {

using activities::testing::ActivityFixture;
using activities::testing::Json;

// Ids above 2^53, so that a double on the way would change them.
inline constexpr int64_t kFriendId = 9007199254740997;
inline constexpr int64_t kOtherFriendId = 9007199254740999;

// A character in auto-play on the fake game server, for the daily chores: tables are
// written as single-quoted JSON, and every request can be answered the same way.
struct ChoresFixture : ActivityFixture {
  void Table(std::string_view name, const std::string& text) { SetTable(name, Json(text)); }
  void Flag(std::string_view family, int n, bool on) {
    session::SetSettingFlag(S().settings, family, n, on);
  }
  // Answers the request with a frame of the same name on the link it came on.
  void Answer(const std::string& key, const std::string& fields) { f.game.Reply(key, key, fields); }
  // The decoded requests of a kind, in order.
  std::vector<protocol::JsonValue> All(const std::string& key) const {
    std::vector<protocol::JsonValue> found;
    for (const auto& r : f.game.requests()) {
      if (r.Key() == key) found.push_back(r.fields);
    }
    return found;
  }
  // One member of every request of a kind, in order.
  std::vector<int64_t> Values(const std::string& key, std::string_view member) const {
    std::vector<int64_t> values;
    for (const protocol::JsonValue& fields : All(key)) {
      values.push_back(protocol::JsonMemberInt64(fields, member));
    }
    return values;
  }
};

}  // namespace chores::testing
