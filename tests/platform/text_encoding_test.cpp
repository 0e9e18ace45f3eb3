/*
 * Tests the UTF-8 to GBK and GBK to UTF-8 conversions and the GBK length count against tables of
 * known bytes, against the system iconv GBK table, and on texts long enough to need many
 * conversion passes. Encoding turns each character that GBK cannot hold into one '?', and every
 * byte of a malformed UTF-8 sequence into its own '?'. GbkByteLength must equal the size of the
 * encoded output in every case. Decoding replaces an undecodable lead byte with U+FFFD and reads
 * the following byte afresh. It also accepts four-byte GB18030 sequences.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {
namespace {

// One row of the encoding table. name becomes the test-name suffix, utf8 is the input, and gbk is
// the expected output, whose size is also the expected GbkByteLength.
struct EncodeCase {
  const char* name;
  std::string utf8;
  std::string gbk;
};

class Utf8ToGbkTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Utf8ToGbkTest, ConvertsAndCounts) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
  EXPECT_EQ(GbkByteLength(c.utf8), c.gbk.size());
}

// The last argument turns each row's name into its test name, so a failure is reported under a
// name such as Emoji.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToGbkTest,
    ::testing::Values(
        EncodeCase{"Empty", "", ""},
        EncodeCase{"Ascii", "Hello, world! 0123~", "Hello, world! 0123~"},
        EncodeCase{"ControlBytes", std::string("a\0b\r\n\t", 6), std::string("a\0b\r\n\t", 6)},
        EncodeCase{"Chinese", "中文", "\xD6\xD0\xCE\xC4"},
        EncodeCase{"Mixed", "a中b文c",
                   "a\xD6\xD0"
                   "b\xCE\xC4"
                   "c"},
        EncodeCase{"FullWidthComma", "，", "\xA3\xAC"},
        EncodeCase{"MiddleDotAndDash", "·—", "\xA1\xA4\xA1\xAA"}, EncodeCase{"Euro", "€", "\x80"},
        EncodeCase{"Emoji", "😀", "?"}, EncodeCase{"EmojiInText", "a😀中", "a?\xD6\xD0"},
        EncodeCase{"NotInGbk", "ア한", "\xA5\xA2?"},  // katakana is in GBK, hangul is not
        EncodeCase{"InvalidByte",
                   "a\xFF"
                   "b",
                   "a?b"},
        EncodeCase{"LoneContinuation", "\x80x", "?x"},
        EncodeCase{"TruncatedAtEnd", "ab\xE4\xB8", "ab??"},
        EncodeCase{"TruncatedInMiddle", "\xE4\xB8z中", "??z\xD6\xD0"},
        EncodeCase{"Overlong", "\xC0\xAF", "??"}, EncodeCase{"Surrogate", "\xED\xA0\x80", "???"},
        EncodeCase{"AboveUnicode", "\xF4\x90\x80\x80", "????"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

// One row of the decoding table: gbk is the input and utf8 the expected text, with U+FFFD written
// as its three UTF-8 bytes.
struct DecodeCase {
  const char* name;
  std::string gbk;
  std::string utf8;
};

class GbkToUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(GbkToUtf8Test, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GbkToUtf8Test,
    ::testing::Values(DecodeCase{"Empty", "", ""},
                      DecodeCase{"Ascii", "key=value\r\n", "key=value\r\n"},
                      DecodeCase{"Chinese", "\xD6\xD0\xCE\xC4", "中文"},
                      DecodeCase{"Mixed", "[\xD6\xD0]x", "[中]x"}, DecodeCase{"Euro", "\x80", "€"},
                      DecodeCase{"FourByteGb18030", "\x94\x39\xFC\x36", "😀"},
                      DecodeCase{"LeadByteAtEnd", "a\xD6", "a\xEF\xBF\xBD"},
                      DecodeCase{"BadTrailKeepsAscii", "\xD6 x", "\xEF\xBF\xBD x"},
                      DecodeCase{"ByteFF",
                                 "\xFF"
                                 "a",
                                 "\xEF\xBF\xBD"
                                 "a"},
                      DecodeCase{"TruncatedFourByte", "\x81\x30",
                                 "\xEF\xBF\xBD"
                                 "0"},
                      DecodeCase{"GoesOnAfterError", "\xFF\xD6\xD0\xFF\xCE\xC4",
                                 "\xEF\xBF\xBD中\xEF\xBF\xBD文"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Every double-byte character of glibc's GBK reads back as the same character and writes back
// as the same two bytes.
TEST(TextEncodingTest, EveryGbkCharacterRoundTrips) {
  // Opens the system iconv converter from GBK to UTF-8 as the reference; a failed open returns
  // (iconv_t)-1.
  iconv_t gbk = iconv_open("UTF-8", "GBK");
  ASSERT_NE(gbk, reinterpret_cast<iconv_t>(-1));
  int checked = 0;
  // Walks every lead byte 0x81 to 0xFE and every trail byte 0x40 to 0xFE except 0x7F; pairs that
  // the reference cannot convert are skipped.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      char in_buf[2] = {bytes[0], bytes[1]};
      char out_buf[8];
      char* in = in_buf;
      char* out = out_buf;
      size_t in_left = 2;
      size_t out_left = sizeof out_buf;
      // Resets the converter's state before each pair, so an error on one pair cannot carry over
      // to the next.
      iconv(gbk, nullptr, nullptr, nullptr, nullptr);
      if (iconv(gbk, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) continue;
      // The length of the reference output is how far the out pointer has advanced.
      const std::string expected(out_buf, static_cast<size_t>(out - out_buf));
      const std::string utf8 = GbkToUtf8(bytes);
      ASSERT_EQ(utf8, expected) << std::hex << lead << " " << trail;
      ASSERT_EQ(Utf8ToGbk(utf8), bytes) << std::hex << lead << " " << trail;
      // Each of these characters must also count as exactly two GBK bytes.
      ASSERT_EQ(GbkByteLength(utf8), 2u);
      ++checked;
    }
  }
  iconv_close(gbk);
  // The lower bound guards against the loop passing while skipping most pairs, for example if the
  // reference rejected them all.
  EXPECT_GT(checked, 21000);
}

// Long texts cross the converter's internal buffer many times, errors included.
TEST(TextEncodingTest, VeryLongTexts) {
  // Builds matching UTF-8 and GBK texts in a five-step cycle over 200000 steps. Emoji (i % 1000 ==
  // 3) and invalid 0xFF bytes (i % 777 == 4) land at scattered offsets throughout, so conversion
  // errors occur across many internal buffer boundaries.
  std::string utf8;
  std::string gbk;
  for (int i = 0; i < 200000; ++i) {
    switch (i % 5) {
      case 0:
        utf8 += "中";
        gbk += "\xD6\xD0";
        break;
      case 1:
        utf8 += "a";
        gbk += "a";
        break;
      case 2:
        utf8 += "文";
        gbk += "\xCE\xC4";
        break;
      case 3:
        utf8 += (i % 1000 == 3) ? "😀" : "，";
        gbk += (i % 1000 == 3) ? "?" : "\xA3\xAC";
        break;
      default:
        utf8 += (i % 777 == 4) ? "\xFF" : "z";
        gbk += (i % 777 == 4) ? "?" : "z";
        break;
    }
  }
  // Each five-step cycle adds at least 11 UTF-8 bytes, so 40000 cycles pass 400000 bytes.
  ASSERT_GT(utf8.size(), 400000u);
  EXPECT_EQ(Utf8ToGbk(utf8), gbk);
  EXPECT_EQ(GbkByteLength(utf8), gbk.size());

  const std::string chinese_only = [] {
    std::string s;
    // One million three-byte characters make 3000000 input bytes and must count as 2000000 GBK
    // bytes.
    for (int i = 0; i < 1000000; ++i) s += "中";
    return s;
  }();
  EXPECT_EQ(GbkByteLength(chinese_only), 2000000u);

  // Decoding the expected GBK and encoding it again must reproduce it byte for byte; the '?' bytes
  // are plain ASCII and pass through both directions.
  const std::string decoded = GbkToUtf8(gbk);
  EXPECT_EQ(Utf8ToGbk(decoded), gbk);
  std::string bad = gbk;
  // One inserted 0xFF must grow the decoded text by exactly the three bytes of one U+FFFD, with
  // everything around it kept.
  bad.insert(bad.size() / 2, "\xFF");
  const std::string decoded_bad = GbkToUtf8(bad);
  EXPECT_EQ(decoded_bad.size(), decoded.size() + 3);
  EXPECT_NE(decoded_bad.find("\xEF\xBF\xBD"), std::string::npos);
}

}  // namespace
}  // namespace platform
