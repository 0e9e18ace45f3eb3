/*
 * Checks the program-wide cookie store: which Set-Cookie lines it keeps for a host, and which
 * cookies it then sends to that host and to a sibling host. It also checks how ScopedCookieJar
 * installs a fresh store and restores the previous one.
 */
#include "web/cookie_jar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace session {
namespace {

// The names are sorted and comma-joined so the checks do not depend on the order in which the jar
// returns cookies.
std::string Names(const QList<QNetworkCookie>& cookies) {
  QStringList names;
  for (const QNetworkCookie& c : cookies) names << QString::fromLatin1(c.name());
  names.sort();
  return names.join(",").toStdString();
}

TEST(CookieJar, KeepsCookiesPerHost) {
  struct Case {
    const char* name;
    std::string set_cookie;
    bool kept;
    std::string for_host;   // names sent to "a.example.com"
    std::string for_other;  // names sent to "b.example.com"
  };
  // Each newline-separated line is one cookie. Without a Domain attribute a cookie goes only to
  // the host that set it, and a domain that does not cover the host refuses the cookie.
  const Case cases[] = {
      {"two lines", "sid=1; Path=/\nlang=zh", true, "lang,sid", ""},
      {"domain-wide", "sid=1; Domain=example.com; Path=/", true, "sid", "sid"},
      {"foreign domain refused", "sid=1; Domain=other.com", false, "", ""},
      {"no cookie", "", false, "", ""},
  };
  for (const Case& c : cases) {
    // Each case runs on its own empty store.
    ScopedCookieJar scoped;
    EXPECT_EQ(ProgramCookieJar().SetCookiesForHost("a.example.com", c.set_cookie), c.kept)
        << c.name;
    EXPECT_EQ(Names(ProgramCookieJar().CookiesForHost("a.example.com")), c.for_host) << c.name;
    EXPECT_EQ(Names(ProgramCookieJar().CookiesForHost("b.example.com")), c.for_other) << c.name;
  }
}

TEST(CookieJar, ScopeInstallsAFreshStoreAndPutsTheOldOneBack) {
  ScopedCookieJar outer;
  outer.jar().SetCookiesForHost("a.example.com", "outer=1");
  {
    ScopedCookieJar inner;
    // While the inner scope lives, its jar is the one ProgramCookieJar returns; leaving the scope
    // brings back the outer jar holding only its own cookie.
    EXPECT_EQ(&ProgramCookieJar(), &inner.jar());
    EXPECT_TRUE(ProgramCookieJar().AllCookies().isEmpty());
    ProgramCookieJar().SetCookiesForHost("a.example.com", "inner=1");
  }
  EXPECT_EQ(&ProgramCookieJar(), &outer.jar());
  EXPECT_EQ(Names(ProgramCookieJar().AllCookies()), "outer");
}

}  // namespace
}  // namespace session
