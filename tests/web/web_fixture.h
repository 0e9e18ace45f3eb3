#pragma once

#include <string>
#include <vector>

#include "platform/services.h"
#include "support/fake_web_server.h"
#include "support/test_program.h"
#include "web/cookie_jar.h"
#include "web/user_agent.h"

namespace session {

// A program on the virtual clock with a fresh cookie store and User-Agent, and
// the web double to talk to.
struct WebFixture {
  testing_support::TestProgram t;
  testing_support::PacedClock clock{t.clock};
  platform::ScopedServices services{platform::Services{&clock, &t.ui}};
  ScopedCookieJar jar;
  ScopedUserAgent agent;
  testing_support::FakeWebServer web;

  int64_t Now() const { return clock.MonotonicMs(); }
};

inline std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

inline constexpr const char* kAcceptTypes =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

}  // namespace session
