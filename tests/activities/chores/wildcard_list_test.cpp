#include "activities/chores/wildcard_list.h"

#include <gtest/gtest.h>

namespace chores {
namespace {

TEST(MatchWildcardList, PatternsOfTheList) {
  struct Case {
    const char* list;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"声望,阅历值", "声望", false},  // no "*" at all
      {"声望,*丹", "大还丹", true},    // a suffix of one character
      {"声望,*丹", "丹药", false},
      {"*", "任何东西", true},
      {"还*,x", "还魂草", true},  // a prefix
      {"还*", "回还草", false},
      {"大*丹", "大还丹", false},  // a star inside never stretches
      {"大*丹", "大*丹", true},
      {"阅历值, *丹", "大还丹", false},  // no blank trimmed: " *丹" wants " " before it
      {",,*草,", "还魂草", true},        // empty entries are skipped
      {"*魂草", "草", false},            // longer than the name
      {"*魂草", "", false},
      // In GBK 丟 ends in the byte of "G": only whole characters match.
      {"*G", "金丟", false},
      {"*G", "金G", true},
      {"丟*", "丟G", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.name);
    EXPECT_EQ(MatchWildcardList(c.list, c.name), c.match);
  }
}

}  // namespace
}  // namespace chores
