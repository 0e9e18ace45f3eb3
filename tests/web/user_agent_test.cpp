/*
 * Checks the program's User-Agent text. SetDefaultUserAgent fills it only when it is empty, and
 * PickUserAgent chooses one of ten texts from the TestProgram clock. ScopedUserAgent empties the
 * text for its scope and restores the previous one when the scope ends.
 */
#include "web/user_agent.h"

#include <gtest/gtest.h>

#include <set>

#include "support/test_program.h"

namespace session {
namespace {

TEST(UserAgent, DefaultOnlyFillsAnEmptyText) {
  struct Case {
    std::string before;
    bool becomes_default;
  };
  const Case cases[] = {{"", true}, {"Custom/1.0", false}};
  for (const Case& c : cases) {
    // Each row has its own scope, so the text set here does not carry into other tests.
    ScopedUserAgent scoped;
    SetUserAgentText(c.before);
    SetDefaultUserAgent();
    if (c.becomes_default) {
      EXPECT_EQ(UserAgentText(), "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)");
    } else {
      EXPECT_EQ(UserAgentText(), c.before);
    }
  }
}

TEST(UserAgent, PickDrawsEachOfTheTenTextsByTheClock) {
  testing_support::TestProgram t;
  ScopedUserAgent scoped;
  SetDefaultUserAgent();
  const std::string default_agent = UserAgentText();
  std::set<std::string> seen;
  // Three hundred one-step clock advances are enough to see all ten texts, the default among them.
  for (int i = 0; i < 300; ++i) {
    t.clock.Advance(1);
    PickUserAgent();
    seen.insert(UserAgentText());
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_TRUE(seen.count(default_agent));
  for (const std::string& agent : seen) EXPECT_EQ(agent.rfind("Mozilla/", 0), 0u) << agent;

  // The same clock gives the same pick.
  PickUserAgent();
  // The clock did not move between these two picks, so both give the same text.
  const std::string first = UserAgentText();
  PickUserAgent();
  EXPECT_EQ(UserAgentText(), first);
}

TEST(UserAgent, ScopeGivesAnEmptyTextAndRestoresTheOldOne) {
  ScopedUserAgent outer;
  SetUserAgentText("Outer/1");
  {
    ScopedUserAgent inner;
    EXPECT_EQ(UserAgentText(), "");
    SetUserAgentText("Inner/1");
  }
  EXPECT_EQ(UserAgentText(), "Outer/1");
}

}  // namespace
}  // namespace session
