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
  void Flag(std::string_view family, int n, bool on) {
    session::SetSettingFlag(S().settings, family, n, on);
  }
};

}  // namespace chores::testing
