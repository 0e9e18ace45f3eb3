/*
 * Checks the percent codec. PercentEncode turns text into GBK bytes and writes every byte except
 * ASCII letters and digits as '%' with two upper-case hex digits. PercentDecode reads %XX escapes
 * in either case, keeps '+' and malformed escapes as they are, stops at a decoded zero byte, and
 * reads the bytes as UTF-8.
 */
#include "web/percent_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace session {
namespace {

// One row: input, expected output, and a name printed on failure.
struct Case {
  const char* name;
  std::string in;
  std::string out;
};

TEST(PercentEncode, EncodesEveryGbkByteButLettersAndDigits) {
  const Case cases[] = {
      {"letters and digits stay", "Ab9", "Ab9"},
      {"blank is never a plus", "a b", "a%20b"},
      {"line feed gets a leading zero", "\n", "%0A"},
      {"unreserved marks are encoded too", "-_.~+", "%2D%5F%2E%7E%2B"},
      {"each GBK byte of a Chinese name", "张三", "%D5%C5%C8%FD"},
      {"mixed", "Lv9张", "Lv9%D5%C5"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.in), c.out) << c.name;
}

// Bytes that are not valid UTF-8 become U+FFFD: "a%FFb" gives a, the replacement character, then
// b.
TEST(PercentDecode, DecodesUtf8BytesIntoProgramText) {
  const Case cases[] = {
      {"Chinese name sent as UTF-8", "%E5%BC%A0%E4%B8%89", "张三"},
      {"lower-case hex digits", "%e5%bc%a0", "张"},
      {"encoded plus", "a%2Bb", "a+b"},
      {"literal plus is not a blank", "a+b", "a+b"},
      {"encoded blanks kept for the caller to trim", "%2012%20", " 12 "},
      {"percent without hex digits stays", "50%zz", "50%zz"},
      {"percent cut short at the end", "x%4", "x%4"},
      {"lone percent at the end", "x%", "x%"},
      {"text ends at a zero byte", "ab%00cd", "ab"},
      {"malformed UTF-8 byte", "a%FFb", "a\uFFFDb"},
      {"four-byte character", "a%F0%9F%98%80b", "a\U0001F600b"},
      {"plain text unchanged", "s12.game.test", "s12.game.test"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentDecode(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace session
