/*
 * Checks ScrambleText and UnscrambleText, the pair that keeps cookies unreadable in the login
 * list. Scrambling works on the text's GBK bytes, gives two letters or digits per byte and varies
 * from call to call. Unscrambling gives the text back, and gives an empty string for input that
 * scrambling cannot produce.
 */
#include "web/text_scramble.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text_encoding.h"

namespace session {
namespace {

// True for empty text as well; only ASCII letters and digits pass.
bool OnlyLettersAndDigits(const std::string& text) {
  for (const char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

TEST(ScrambleText, RoundTripsOverGbkBytes) {
  const std::string texts[] = {
      "",
      "_viz_auth_time_=1424999999; _viz_auth_code_=ab12; PHPSESSID=x9",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
      "密码=张三,\r\n[节]",
      std::string("\0\x01\x7f", 3),
  };
  for (const std::string& text : texts) {
    const std::string scrambled = ScrambleText(text);
    // Two output characters per GBK byte, so each Chinese character, two bytes in GBK, takes four.
    EXPECT_EQ(scrambled.size(), 2 * platform::GbkByteLength(text)) << text;
    EXPECT_TRUE(OnlyLettersAndDigits(scrambled)) << scrambled;
    EXPECT_EQ(UnscrambleText(scrambled), text);
  }
}

TEST(ScrambleText, SameTextGivesDifferentOutputs) {
  const std::string text = "_viz_auth_code_=0123456789abcdef";
  std::set<std::string> outputs;
  for (int i = 0; i < 8; ++i) {
    const std::string scrambled = ScrambleText(text);
    EXPECT_EQ(UnscrambleText(scrambled), text);
    outputs.insert(scrambled);
  }
  // Eight runs giving at least two different outputs show that scrambling is not a fixed mapping.
  EXPECT_GT(outputs.size(), 1u);
  // A repeated byte does not show as a repeated pair.
  const std::string repeated = ScrambleText(std::string(32, 'a'));
  std::set<std::string> pairs;
  for (std::size_t i = 0; i < repeated.size(); i += 2) pairs.insert(repeated.substr(i, 2));
  EXPECT_GT(pairs.size(), 1u);
}

TEST(UnscrambleText, RefusesWhatScrambleCannotHaveMade) {
  const std::string good = ScrambleText("cookie");
  const std::string bad[] = {
      good.substr(1),            // odd length
      good.substr(0, 2) + "+x",  // a character outside the alphabet
      good.substr(0, 2) + "OO",  // a pair above the highest value
  };
  // Each malformed input gives an empty string rather than a partial result.
  for (const std::string& text : bad) EXPECT_EQ(UnscrambleText(text), "") << text;
}

}  // namespace
}  // namespace session
