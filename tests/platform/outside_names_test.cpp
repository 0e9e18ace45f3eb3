/*
 * Runs one table of candidate names through both checks, because a value that is fit for a file
 * name part need not be fit for an ini name, and the reverse also holds. Each row gives the
 * expected answer for each check. The rows cover path separators, dot-only names, control
 * characters including DEL and C1, the 255-byte file name limit counted in UTF-8 bytes, the
 * characters [ ] and =, and embedded newlines and NUL.
 */
#include "platform/outside_names.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// n Chinese characters: three bytes each in UTF-8.
std::string Chinese(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += "鹤";
  return text;
}

TEST(OutsideNames, EachUseAsksOnlyWhatItNeeds) {
  struct Case {
    std::string value;
    bool file_name;
    bool ini_name;
  };
  const Case cases[] = {
      {"pps_S12", true, true},
      {"a-b.c_D9", true, true},
      {"..x", true, true},
      {"张三", true, true},
      {"玩家10001", true, true},
      {"云中鹤", true, true},
      {"a b", true, true},
      {"<h1>大</h1>", false, true},  // "/" inside
      {"大&小*?'\"", true, true},
      {"a/b", false, true},
      {"a\\b", false, true},
      {"..", false, true},
      {".", false, true},
      {"", false, false},
      {"a\tb", false, true},
      {"a\x7f", false, true},
      {"a\xc2\x85", false, true},  // NEL, a C1 control
      {"\xc2\xa0"
       "a",
       true, true},  // a no-break space is a character like any other
      {std::string(255, 'x'), true, true},
      {std::string(256, 'x'), false, true},
      {Chinese(85), true, true},  // 255 bytes
      {Chinese(86), false, true},
      {"a[b", true, false},
      {"a]b", true, false},
      {"a=b", true, false},
      {"a\nb", false, false},
      {"a\rb", false, false},
      {std::string("a\0b", 3), false, false},
  };
  for (const Case& c : cases) {
    // Streaming the value into the failure message shows which row failed.
    EXPECT_EQ(IsSafeFileNamePart(c.value), c.file_name) << c.value;
    EXPECT_EQ(IsSafeIniName(c.value), c.ini_name) << c.value;
  }
}

}  // namespace
}  // namespace platform
