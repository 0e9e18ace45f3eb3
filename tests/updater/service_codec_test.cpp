/*
 * Checks the update-service encoding byte for byte. It covers the PHP-style serialiser, Base64
 * with the standard or a given alphabet, the MD5-keyed XOR layer, the encryption built on them,
 * and the request payload that wraps an encrypted inner array in an outer array. Fixed random
 * numbers give exact expected texts. Other cases check only that decoding undoes encoding.
 * ReadPhpArray from the fake update service parses the outer array back.
 */
#include "updater/service_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_update_service.h"

namespace updater {
namespace {

// The standard Base64 alphabet in reverse order, so index 25, 'Z' in the standard one, is 'm'
// here.
const std::string kReversed = "/+9876543210zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA";

// Each string length is counted after encoding: 中a becomes %D6%D0a, 7 bytes, and full-width ＡＢ
// plus the ideographic space become AB and a space, 3 bytes.
TEST(PhpSerialize, WritesStringsAndPercentEncodesWhatIsNotPlainAscii) {
  struct Case {
    const char* name;
    PairList pairs;
    std::string text;
  };
  const Case cases[] = {
      {"no pairs", {}, "a:0:{}"},
      {"one pair", {{"ver", "1"}}, "a:1:{s:3:\"ver\";s:1:\"1\";}"},
      {"printable ascii stays", {{"k", "a b&c"}}, "a:1:{s:1:\"k\";s:5:\"a b&c\";}"},
      {"a GBK character: its GBK bytes encoded",
       {{"k", "中a"}},
       "a:1:{s:1:\"k\";s:7:\"%D6%D0a\";}"},
      {"a line break", {{"k", "a\r\nb"}}, "a:1:{s:1:\"k\";s:8:\"a%0D%0Ab\";}"},
      // A value whose full-width form is one byte short of twice its length passes as it is.
      {"one control character", {{"k", "a\tb"}}, "a:1:{s:1:\"k\";s:3:\"a\tb\";}"},
      {"two control characters", {{"k", "\t\t"}}, "a:1:{s:1:\"k\";s:6:\"%09%09\";}"},
      {"full-width letters become half-width", {{"k", "ＡＢ　"}}, "a:1:{s:1:\"k\";s:3:\"AB \";}"},
      {"order kept, keys as they are",
       {{"b", "2"}, {"a", "1"}},
       "a:2:{s:1:\"b\";s:1:\"2\";s:1:\"a\";s:1:\"1\";}"},
  };
  for (const Case& c : cases) EXPECT_EQ(PhpSerialize(c.pairs), c.text) << c.name;
}

// With false the output is standard whatever alphabet is passed. With true each index maps into
// the given alphabet, so f gives Zg== and mf==, and = stays as fill.
TEST(Base64, EncodesWithEitherAlphabetAndFill) {
  struct Case {
    std::string data;
    std::string standard;
    std::string reversed;
  };
  const Case cases[] = {
      {"", "", ""},
      {"f", "Zg==", "mf=="},
      {"fo", "Zm8=", "mZD="},
      {"foo", "Zm9v", "mZCQ"},
      {"foobar", "Zm9vYmFy", "mZCQnZ6N"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Encode(c.data, kReversed, false), c.standard) << c.data;
    EXPECT_EQ(Base64Encode(c.data, kReversed, true), c.reversed) << c.data;
    EXPECT_EQ(Base64Decode(c.standard, kReversed, false), c.data) << c.data;
    EXPECT_EQ(Base64Decode(c.reversed, kReversed, true), c.data) << c.data;
  }
}

// Lengths 0 to 39 cover every remainder modulo 3 many times, and the byte added on each pass wraps
// through char values.
TEST(Base64, DecodeRoundTripsEveryLengthAndSkipsBlanksAndLineBreaks) {
  std::string data;
  for (int length = 0; length < 40; ++length) {
    EXPECT_EQ(Base64Decode(Base64Encode(data, kReversed, true), kReversed, true), data);
    EXPECT_EQ(Base64Decode(Base64Encode(data, {}, false), {}, false), data);
    data += static_cast<char>(length * 37 + 200);
  }
  // The CR LF and the space inside the text are ignored.
  EXPECT_EQ(Base64Decode("Zm9v\r\nYm Fy", {}, false), "foobar");
}

// Four characters always give three bytes, with fill kept as zeros. A length that is not a
// multiple of four gives an empty result, and UpToZero cuts at the first zero.
TEST(Base64, DecodeTextKeepsAZeroPerFillAndRefusesBadLengths) {
  EXPECT_EQ(Base64DecodeText("Zg=="), std::string("f\0\0", 3));
  EXPECT_EQ(Base64DecodeText("Zm8="), std::string("fo\0", 3));
  EXPECT_EQ(Base64DecodeText("Zm9v"), "foo");
  EXPECT_EQ(Base64DecodeText("Zm9"), "");
  EXPECT_EQ(Base64DecodeText(""), "");
  EXPECT_EQ(UpToZero(Base64DecodeText("Zg==")), "f");
}

TEST(ServiceCipher, KeyDigestLayerIsTheMd5HexOfTheKey) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  // XOR with zero bytes shows the digest itself, repeated after 32 bytes.
  EXPECT_EQ(XorWithKeyDigest(std::string(34, '\0'), ""), "d41d8cd98f00b204e9800998ecf8427ed4");
  // Empty input stays empty, and applying the XOR twice with the same key gives the text back.
  EXPECT_EQ(XorWithKeyDigest("", "k"), "");
  EXPECT_EQ(XorWithKeyDigest(XorWithKeyDigest("some text", "k"), "k"), "some text");
}

TEST(ServiceCipher, EncryptIsByteExactAndDecryptUndoesItForAnyRandomKey) {
  // Worked out apart from the program: md5("7") pairs, the key digest of "k", Base64.
  EXPECT_EQ(ServiceEncrypt("ab", "k", 7), "ADoDMA==");
  for (int random : {0, 7, 12345, 32000}) {
    for (const std::string text : {"", "x", "a:1:{s:3:\"ver\";s:1:\"1\";}", "\xD6\xD0\x01\xFF"}) {
      const std::string cipher = ServiceEncrypt(text, "0123456789abcdefg", random);
      // Before Base64 the cipher is twice the text's length: for 2 bytes, (2*2+2)/3*4 = 8
      // characters, as in ADoDMA==.
      EXPECT_EQ(cipher.size(), (text.size() * 2 + 2) / 3 * 4);
      EXPECT_EQ(ServiceDecrypt(cipher, "0123456789abcdefg"), text) << random;
    }
  }
  // The two-argument call draws its own random number; a different key must not give the text
  // back.
  EXPECT_NE(ServiceDecrypt(ServiceEncrypt("{\"a\":1}", "one"), "two"), "{\"a\":1}");
}

TEST(ServiceRequest, IsTheOuterArrayInTheServiceAlphabet) {
  const std::string payload =
      BuildServiceRequest("opencheck", {{"softver", "1.9.8"}, {"dbver", "20150301"}}, "viz",
                          "0123456789abcdefg", kReversed, 4242);
  // Worked out apart from the program with the same random number.
  EXPECT_EQ(payload,
            "nsXLxYSMxcvF3YyQmYvdxIzFzMXdiZaF3cSMxcnF3Z6ci5aQkd3EjMXGxd2Qj5qRnJeanJTdxIzFzMXdiZqN"
            "3cSMxc7F3c7dxIzFyMXdnJCRi5qRi93EjMXOyc/F3aqVuaqwrqbNvriIuLTOrpWqkpeqspibkaqGtrWck77O"
            "vququZyYi8apha2ntYi5z767k6ubmJuNvpWyua+Ipc6+qI+rs5O9l6qnqaevqcrQvquPrLXOtY6pu6a4r5i9"
            "z72Vraqyk7aUqbi+t7POspa8q4+utK65j72ry7OyqZuFqc2cvaWYvoWqhb63pq62zr2rqrilmLnKqoWLrrWu"
            "wsLdxIL=");
  // And the service reads it back whatever random number was drawn.
  const std::string drawn = BuildServiceRequest("opencheck", {{"softver", "1.9.8"}}, "viz",
                                                "0123456789abcdefg", kReversed);
  // The payload decodes with the reversed alphabet to a four-entry outer array, whose fourth value
  // is the encrypted inner array.
  const auto outer = testing_support::ReadPhpArray(Base64Decode(drawn, kReversed, true));
  ASSERT_EQ(outer.size(), 4u);
  EXPECT_EQ(outer[0], (std::pair<std::string, std::string>{"soft", "viz"}));
  EXPECT_EQ(outer[1], (std::pair<std::string, std::string>{"action", "opencheck"}));
  EXPECT_EQ(outer[2], (std::pair<std::string, std::string>{"ver", "1"}));
  EXPECT_EQ(ServiceDecrypt(outer[3].second, "0123456789abcdefg"),
            "a:1:{s:7:\"softver\";s:5:\"1.9.8\";}");
}

}  // namespace
}  // namespace updater
