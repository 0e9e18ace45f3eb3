/*
 * Checks how WebRequest's cookie text argument picks between the program's cookie store and the
 * caller's own text. An empty or blank text sends the stored cookies and stores the answer's
 * Set-Cookie headers. A non-empty text is sent exactly as given and nothing from the answer is
 * stored. Either way, the cookie output gets the answer's cookies as name=value pairs without
 * attributes.
 */
#include <gtest/gtest.h>

#include "web/web_fixture.h"
#include "web/web_request.h"

namespace session {
namespace {

using testing_support::WebAnswer;

// The value the store keeps for `name` on the double's host; "" when none.
std::string Stored(const std::string& name) {
  for (const QNetworkCookie& c : ProgramCookieJar().CookiesForHost("127.0.0.1")) {
    if (c.name().toStdString() == name) return c.value().toStdString();
  }
  // A missing cookie and one with an empty value both give "", so callers cannot tell them apart.
  return {};
}

TEST(WebCookies, WithoutACookieTextTheStoreIsUsedBothWays) {
  struct Case {
    const char* name;
    std::string cookie_text;
    std::string sent;
    bool answer_kept;
  };
  // A text of only spaces counts as no text and falls back to the store.
  const Case cases[] = {
      {"no cookie text", "", "sid=stored", true},
      {"blank cookie text", "  ", "sid=stored", true},
      {"a cookie text is sent as it is", "mine=1;other=x y", "mine=1;other=x y", false},
  };
  for (const Case& c : cases) {
    WebFixture f;
    // The store is seeded before the request, so the cases can see whether its cookie went out.
    ASSERT_TRUE(f.jar.jar().SetCookiesForHost("127.0.0.1", "sid=stored; Path=/"));
    f.web.Serve("/p", WebAnswer{200, {{"Set-Cookie", "fresh=new; Path=/"}}, "page"});
    std::string cookies;
    EXPECT_EQ(Text(WebRequest(f.web.Url("/p"), "GET", "", "", 0, c.cookie_text, &cookies)), "page")
        << c.name;
    ASSERT_EQ(f.web.requests().size(), 1u) << c.name;
    EXPECT_EQ(f.web.requests()[0].Cookie(), c.sent) << c.name;
    // Exactly one Cookie header goes out: either the store's or the caller's text, never both
    // added together.
    EXPECT_EQ(f.web.requests()[0].HeaderCount("Cookie"), 1) << c.name;
    // The output is "fresh=new" in every case, with Path dropped, even when the answer is not kept
    // in the store.
    EXPECT_EQ(cookies, "fresh=new") << c.name;
    EXPECT_EQ(Stored("fresh"), c.answer_kept ? "new" : "") << c.name;
    // The seeded cookie survives every case, including the one that sends its own text.
    EXPECT_EQ(Stored("sid"), "stored") << c.name;
  }
}

TEST(WebCookies, SetCookieHeadersBecomeTheResponseCookies) {
  // A 3000-character value checks that a long Set-Cookie header is still read whole.
  const std::string big(3000, 'v');
  struct Case {
    const char* name;
    std::vector<std::string> set_cookies;
    std::string response_cookies;
    std::vector<std::pair<std::string, std::string>> stored;
  };
  // A Set-Cookie with an empty value is left out of both the output string and the store.
  const Case cases[] = {
      {"two with attributes",
       {"a=1; Path=/", "b=2; Path=/; HttpOnly"},
       "a=1; b=2",
       {{"a", "1"}, {"b", "2"}}},
      {"without attributes", {"plain=xyz"}, "plain=xyz", {{"plain", "xyz"}}},
      {"an empty value adds nothing", {"gone=; Path=/", "kept=1"}, "kept=1", {{"kept", "1"}}},
      {"a very long header", {"big=" + big + "; Path=/"}, "big=" + big, {{"big", big}}},
      {"none", {}, "", {}},
  };
  for (const Case& c : cases) {
    WebFixture f;
    // A 2000-byte header comes ahead of the Set-Cookie headers, which the loop below appends after
    // it.
    WebAnswer answer{200, {{"X-Padding", std::string(2000, 'p')}}, "page"};
    for (const std::string& s : c.set_cookies) answer.headers.emplace_back("Set-Cookie", s);
    f.web.Serve("/p", answer);
    std::string cookies = "old=1";  // replaced on the plain road
    EXPECT_EQ(Text(WebRequest(f.web.Url("/p"), "", "", "", 0, "", &cookies)), "page") << c.name;
    // In the "none" case this is "", replacing the earlier "old=1".
    EXPECT_EQ(cookies, c.response_cookies) << c.name;
    for (const auto& [name, value] : c.stored) EXPECT_EQ(Stored(name), value) << c.name;
  }
}

}  // namespace
}  // namespace session
