/*
 * Checks that WebRequest treats an answer body larger than its byte bound as a failed request. A
 * failed request returns an empty body and an empty cookie string. The bound is either the
 * caller's or, when none is given, kWebBodyLimit. Cases cover answers with and without a
 * Content-Length header, and redirects, where every hop is measured against the bound on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "web/web_fixture.h"
#include "web/web_request.h"

namespace session {
namespace {

using testing_support::WebAnswer;

constexpr int kPatientSeconds = 3600;  // the virtual clock runs fast while bytes are copied

TEST(WebBodyLimit, AnAnswerPastTheBoundIsAFailedRequest) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct Case {
    const char* name;
    std::size_t body_size;
    std::size_t bound;  // 0: the default
    // When set, the double leaves out Content-Length, so the case runs both with and without the
    // size stated up front.
    bool without_length;
    // Whether the body and the answer's cookies come back; when false, both are expected to be
    // empty.
    bool kept;
  };
  const Case cases[] = {
      {"at a small bound", 1000, 1000, false, true},
      {"one byte past a small bound", 1001, 1000, false, false},
      {"one byte past, no length told", 1001, 1000, true, false},
      {"at the default bound, no length told", 16 * kMiB, 0, true, true},
      {"one byte past the default bound", 16 * kMiB + 1, 0, false, false},
      {"one byte past the default bound, no length told", 16 * kMiB + 1, 0, true, false},
      {"the caller asks for more", 16 * kMiB + 1, 32 * kMiB, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case, so served answers and recorded requests from one case never reach
    // the next.
    WebFixture f;
    // The Set-Cookie header lets each case also check the cookie output: "sid=1" when kept, ""
    // when the body is refused.
    WebAnswer answer{200, {{"Set-Cookie", "sid=1"}}, std::string(c.body_size, 'b')};
    answer.without_length = c.without_length;
    f.web.Serve("/big", answer);
    // Starts non-empty so a refused answer is seen to clear the string rather than leave it
    // untouched.
    std::string cookies = "old=1";
    // WebRequest always gets an explicit bound here, so a 0 in the table is turned into the
    // default first.
    const std::size_t bound = c.bound == 0 ? kWebBodyLimit : c.bound;
    const std::vector<uint8_t> body =
        WebRequest(f.web.Url("/big"), "GET", "", "", kPatientSeconds, "", &cookies, false, bound);
    // Nothing is truncated: 1001 bytes against a bound of 1000 gives 0 bytes, not the first 1000.
    EXPECT_EQ(body.size(), c.kept ? c.body_size : 0u);
    EXPECT_EQ(cookies, c.kept ? "sid=1" : "");
    // A failure is the answer's: the request itself went out once.
    EXPECT_EQ(f.web.requests().size(), 1u);
  }
  // Pins the default at 16 MiB, so the "default bound" rows above sit exactly on and one byte past
  // the boundary.
  EXPECT_EQ(kWebBodyLimit, 16 * kMiB);
}

TEST(WebBodyLimit, EachHopIsBounded) {
  WebFixture f;
  f.web.Serve("/b", std::string(2000, 'b'));
  f.web.Redirect("/a", 302, "/b");
  // The tiny redirect at /a passes, but its 2000-byte target exceeds a bound of 1000, so the whole
  // request gives nothing.
  EXPECT_TRUE(
      WebRequest(f.web.Url("/a"), "", "", "", kPatientSeconds, "", nullptr, false, 1000).empty());
  // With the bound equal to the target's size, the body is kept in full.
  EXPECT_EQ(
      Text(WebRequest(f.web.Url("/a"), "", "", "", kPatientSeconds, "", nullptr, false, 2000)),
      std::string(2000, 'b'));
}

}  // namespace
}  // namespace session
