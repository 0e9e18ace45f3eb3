/*
 * Checks the text helpers: UrlHost, UrlPort and UrlPath split an address, CutBetween takes the
 * text between two markers, and Utf8ToAnsi turns a byte vector into text.
 */
#include "web/web_text.h"

#include <gtest/gtest.h>

#include "web/url_helpers.h"

namespace session {
namespace {

TEST(UrlHelpers, HostPathAndPortOfAnAddress) {
  struct Case {
    std::string url;
    std::string host;
    std::string host_with_port;
    int port;
    std::string path;
  };
  // The host comes back in lower case and the port defaults to 80. A non-numeric port gives 0
  // while the host with port keeps it. An https address is not recognized as having a scheme, so
  // its host is "https".
  const Case cases[] = {
      {"http://Game.Example.com:8080/s/index.php?a=1&b=2", "game.example.com",
       "game.example.com:8080", 8080, "/s/index.php?a=1&b=2"},
      {"http://MiXeD.Example.COM", "mixed.example.com", "mixed.example.com", 80, "/"},
      {"www.example.com/login.php?u=x/y", "www.example.com", "www.example.com", 80,
       "/login.php?u=x/y"},
      {"http://h.example.com:abc/p", "h.example.com", "h.example.com:abc", 0, "/p"},
      // Only "http://" is a scheme to these helpers.
      {"https://s.example.com/x", "https", "https:", 0, "//s.example.com/x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
    EXPECT_EQ(UrlHost(c.url, true), c.host_with_port) << c.url;
    EXPECT_EQ(UrlPort(c.url), c.port) << c.url;
    EXPECT_EQ(UrlPath(c.url), c.path) << c.url;
  }
}

TEST(CutBetween, FirstOccurrencesAndMissingMarkers) {
  struct Case {
    std::string text;
    std::string start;
    std::string end;
    std::string cut;
  };
  // An empty start marker cuts from the beginning of the text and an empty end marker takes the
  // rest. Any missing marker gives "".
  const Case cases[] = {
      {"Set-Cookie: sid=abc; path=/", "=", ";", "abc"},
      {"]x[1][2]", "[", "]", "1"},  // the end is searched behind the start
      {"a=1", "[", "]", ""},
      {"a[1", "[", "]", ""},
      {"name=value=2", "", "=", "name"},
      {"name", "", "=", ""},
      {"Set-Cookie: x=1", "Set-Cookie:", "", " x=1"},
      {"x=1", "Cookie:", "", ""},
      {"ABC", "b", "", ""},  // case-sensitive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutBetween(c.text, c.start, c.end), c.cut)
        << c.text << " / " << c.start << " / " << c.end;
  }
}

TEST(Utf8ToAnsi, KeepsUtf8AndEndsAtTheFirstZero) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The result stays UTF-8, stops at the first zero byte, and replaces a malformed byte with
  // U+FFFD.
  const Case cases[] = {
      {"\xe4\xb8\xad\xe6\x96\x87 page", "\xe4\xb8\xad\xe6\x96\x87 page"},
      {std::string("ab\0cd", 5), "ab"},
      {"\xff"
       "a",
       "\xef\xbf\xbd"
       "a"},  // a malformed byte becomes U+FFFD
      {"", ""},
  };
  for (const Case& c : cases) {
    // Utf8ToAnsi takes a byte vector, so each case's string is copied into one, embedded zero
    // included.
    const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Utf8ToAnsi(bytes), c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace session
