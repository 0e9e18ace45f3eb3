/*
 * Checks how WebRequest follows redirects: the method and body of each hop, the cookies each hop
 * carries under both cookie policies, that the caller's cookie text goes only to its own host, and
 * the limit on redirect loops. Hops reduces the double's recorded requests to method, path and
 * body. operator== and PrintTo let gtest compare and print whole vectors of Hop.
 */
#include <gtest/gtest.h>

#include "web/web_fixture.h"
#include "web/web_request.h"

namespace session {
namespace {

using testing_support::WebAnswer;
using testing_support::WebRequestRecord;

struct Hop {
  std::string method;
  std::string path;
  std::string body;
};

std::vector<Hop> Hops(const std::vector<WebRequestRecord>& requests) {
  std::vector<Hop> hops;
  for (const auto& r : requests) hops.push_back({r.method, r.Path(), r.body});
  return hops;
}

bool operator==(const Hop& a, const Hop& b) {
  return a.method == b.method && a.path == b.path && a.body == b.body;
}

// gtest finds this by argument-dependent lookup, so a failing comparison prints each hop as
// method, path and body.
void PrintTo(const Hop& h, std::ostream* os) { *os << h.method << " " << h.path << " " << h.body; }

TEST(WebRedirect, PlainRoadFollowsRedirects) {
  struct Case {
    const char* name;
    int status;
    std::string location;  // "<base>" stands for the double's address
    std::string method;
    std::string body;
    std::vector<Hop> hops;
    std::string result;
  };
  // An empty method defaults to GET. In the ftp case the redirect is not followed, so the 302
  // answer's own body comes back.
  const Case cases[] = {
      {"302 to a relative path", 302, "/b", "GET", "", {{"GET", "/a", ""}, {"GET", "/b", ""}}, "B"},
      {"301 to an absolute address",
       301,
       "<base>/b",
       "",
       "",
       {{"GET", "/a", ""}, {"GET", "/b", ""}},
       "B"},
      {"302 turns a POST into a GET",
       302,
       "/b",
       "POST",
       "k=v",
       {{"POST", "/a", "k=v"}, {"GET", "/b", ""}},
       "B"},
      {"303 turns a POST into a GET",
       303,
       "/b",
       "POST",
       "k=v",
       {{"POST", "/a", "k=v"}, {"GET", "/b", ""}},
       "B"},
      {"307 keeps the POST",
       307,
       "/b",
       "POST",
       "k=v",
       {{"POST", "/a", "k=v"}, {"POST", "/b", "k=v"}},
       "B"},
      {"another scheme is not followed",
       302,
       "ftp://127.0.0.1/b",
       "GET",
       "",
       {{"GET", "/a", ""}},
       "moved"},
  };
  for (const Case& c : cases) {
    WebFixture f;
    std::string location = c.location;
    // substr(6) drops the six characters of "<base>", so "<base>/b" becomes f.web.Url("/b").
    if (location.starts_with("<base>")) location = f.web.Url(location.substr(6));
    f.web.Redirect("/a", c.status, location);
    f.web.Serve("/b", "B");
    EXPECT_EQ(Text(WebRequest(f.web.Url("/a"), c.method, "", c.body)), c.result) << c.name;
    EXPECT_EQ(Hops(f.web.requests()), c.hops) << c.name;
    // A Content-Length header is sent on the second hop only when it carries a body, which only
    // the 307 case does.
    if (f.web.requests().size() == 2) {
      const bool has_body = !c.hops[1].body.empty();
      EXPECT_EQ(f.web.requests()[1].HeaderCount("Content-Length"), has_body ? 1 : 0) << c.name;
    }
  }
}

TEST(WebRedirect, EachHopKeepsTheRequestsCookiePolicy) {
  struct Case {
    const char* name;
    std::string cookie_text;
    std::string sent_to_target;
    bool stored;
  };
  const Case cases[] = {
      {"store: the redirect's cookie reaches the target", "", "step=1", true},
      {"cookie text on every hop, nothing stored", "mine=1", "mine=1", false},
  };
  for (const Case& c : cases) {
    WebFixture f;
    // The redirect answer sets a cookie of its own, so the test can see whether it reaches the
    // target.
    f.web.Redirect("/a", 302, "/b", {{"Set-Cookie", "step=1; Path=/"}});
    f.web.Serve("/b", WebAnswer{200, {{"Set-Cookie", "last=2"}}, "B"});
    std::string cookies;
    EXPECT_EQ(Text(WebRequest(f.web.Url("/a"), "", "", "", 0, c.cookie_text, &cookies)), "B")
        << c.name;
    ASSERT_EQ(f.web.requests().size(), 2u) << c.name;
    EXPECT_EQ(f.web.requests()[0].Cookie(), c.cookie_text) << c.name;
    EXPECT_EQ(f.web.requests()[1].Cookie(), c.sent_to_target) << c.name;
    // The answer's cookies are those of the last answer.
    EXPECT_EQ(cookies, "last=2") << c.name;
    // Under the store policy both step and last end up stored (2 cookies); with a cookie text,
    // none are.
    EXPECT_EQ(ProgramCookieJar().CookiesForHost("127.0.0.1").size(), c.stored ? 2 : 0) << c.name;
  }
}

TEST(WebRedirect, TheCallersCookiesStayWithTheirHost) {
  struct Case {
    const char* name;
    std::string cookie_text;
    std::string stored_for_other;  // Set-Cookie text the store holds for the other host
    std::string sent_to_other;
  };
  const Case cases[] = {
      {"nothing stored for the other host", "login=secret", "", ""},
      {"the store's own cookie for the other host", "login=secret", "there=1; Path=/", "there=1"},
      {"without a cookie text the store serves both", "", "there=1; Path=/", "there=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebFixture f;
    testing_support::FakeWebServer other("127.0.0.2");
    if (!c.stored_for_other.empty()) {
      ASSERT_TRUE(f.jar.jar().SetCookiesForHost("127.0.0.2", c.stored_for_other));
    }
    // Out to the other host and back home again.
    f.web.Redirect("/a", 302, other.Url("/b"));
    other.Redirect("/b", 302, f.web.Url("/c"));
    f.web.Serve("/c", "home");
    EXPECT_EQ(Text(WebRequest(f.web.Url("/a"), "", "", "", 0, c.cookie_text)), "home");
    ASSERT_EQ(f.web.requests().size(), 2u);
    ASSERT_EQ(other.requests().size(), 1u);
    // The caller's text goes to the home host on both of its hops. The other host gets only what
    // the store holds for it.
    EXPECT_EQ(f.web.requests()[0].Cookie(), c.cookie_text);
    EXPECT_EQ(other.requests()[0].Cookie(), c.sent_to_other);
    // At most one Cookie header reaches the other host, and none when there is nothing to send.
    EXPECT_LE(other.requests()[0].HeaderCount("Cookie"), 1);
    EXPECT_EQ(f.web.requests()[1].Cookie(), c.cookie_text);
  }
}

TEST(WebRedirect, EndlessRedirectsFail) {
  WebFixture f;
  f.web.Redirect("/loop", 302, "/loop");
  EXPECT_TRUE(WebRequest(f.web.Url("/loop")).empty());
  // Eleven requests: the first one plus ten followed redirects, after which the request fails with
  // an empty body.
  EXPECT_EQ(f.web.requests().size(), 11u);
}

}  // namespace
}  // namespace session
