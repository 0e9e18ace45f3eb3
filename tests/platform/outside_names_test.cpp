#include "platform/outside_names.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(OutsideNames, EachUseAsksOnlyWhatItNeeds) {
  struct Case {
    std::string value;
    bool file_name;
    bool ini_name;
  };
  const Case cases[] = {
      {"pps_S12", true, true}, {"a-b.c_D9", true, true},
      {"..x", true, true},     {"张三", false, true},
      {"a b", false, true},    {"a/b", false, true},
      {"a\\b", false, true},   {"..", false, true},
      {".", false, true},      {"", false, false},
      {"a[b", false, false},   {"a]b", false, false},
      {"a=b", false, false},   {"a\nb", false, false},
      {"a\rb", false, false},  {std::string("a\0b", 3), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeFileNamePart(c.value), c.file_name) << c.value;
    EXPECT_EQ(IsSafeIniName(c.value), c.ini_name) << c.value;
  }
}

}  // namespace
}  // namespace platform
