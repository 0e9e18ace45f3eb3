#include "browser/engine_flags.h"

#include <gtest/gtest.h>

namespace browser {
namespace {

TEST(EngineFlags, ZygotesAreLeftOutOnlyWhereTheUserRunsWithoutTheSandbox) {
  struct Case {
    const char* flags;
    const char* disable_sandbox;
    const char* wanted;
  };
  const Case cases[] = {
      // The sandbox on: its zygotes are needed, nothing changes.
      {"", "", ""},
      {"--proxy-server=http://p:1", "", "--proxy-server=http://p:1"},
      {"", "0", ""},
      {"--no-sandboxes", "", "--no-sandboxes"},
      // The sandbox off, by the switch or by the flag.
      {"", "1", "--no-zygote"},
      {"--proxy-server=http://p:1", "1", "--proxy-server=http://p:1 --no-zygote"},
      {" --no-sandbox ", "", "--no-sandbox --no-zygote"},
      // Already there.
      {"--no-zygote", "1", "--no-zygote"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EngineFlags(c.flags, c.disable_sandbox), QByteArray(c.wanted))
        << "flags '" << c.flags << "', switch '" << c.disable_sandbox << "'";
  }
}

}  // namespace
}  // namespace browser
