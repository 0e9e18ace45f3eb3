/*
 * Checks WebRequest's plain road: the default headers it sends, GET as the method when none is
 * given, and caller headers that replace defaults regardless of letter case. Form Content-Type and
 * Content-Length are added only when there is a body. Other checks: addresses without a scheme,
 * bodies returned for every status, methods other than GET and POST refused without sending, and
 * an unreachable server giving an empty body and status 0.
 */
#include "web/web_request.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "web/web_fixture.h"

namespace session {
namespace {

using testing_support::WebAnswer;
using testing_support::WebRequestRecord;

constexpr const char* kForm = "application/x-www-form-urlencoded";

TEST(WebRequest, PlainRequestCarriesTheRoadsHeaders) {
  struct Case {
    const char* name;
    std::string method;
    std::string headers;
    std::string body;
    std::string sent_method;
    // Header name to value; "" means the header must be missing. "<url>" and
    // "<agent>" stand for the request's address and the User-Agent text.
    std::map<std::string, std::string> expected;
  };
  // The expected Content-Length of 15 is the body's length: "a=1" (3) + "&" (1) + "b=" (2) +
  // "%E4%B8%AD" (9).
  const Case cases[] = {
      {"GET by default",
       "",
       "",
       "",
       "GET",
       {{"Accept", kAcceptTypes},
        {"Referer", "<url>"},
        {"Accept-Language", "zh-cn"},
        {"User-Agent", "<agent>"},
        {"Content-Type", ""},
        {"Content-Length", ""},
        {"Cookie", ""}}},
      {"POST of a form",
       "POST",
       "",
       "a=1&b=%E4%B8%AD",
       "POST",
       {{"Content-Type", kForm}, {"Content-Length", "15"}, {"Referer", "<url>"}}},
      {"POST without a body",
       "POST",
       "",
       "",
       "POST",
       {{"Content-Type", ""}, {"Content-Length", ""}}},
      {"the caller's headers win",
       "GET",
       "Referer: http://portal.example/\r\nAccept: text/html\r\naccept-language: en\r\nX-Test: "
       "1\r\n",
       "",
       "GET",
       {{"Referer", "http://portal.example/"},
        {"Accept", "text/html"},
        {"Accept-Language", "en"},
        {"X-Test", "1"}}},
      {"a last line without CR LF stays whole",
       "GET",
       "Referer: http://portal.example/",
       "",
       "GET",
       {{"Referer", "http://portal.example/"}, {"Accept", kAcceptTypes}}},
      {"the caller's content type",
       "POST",
       "Content-Type: text/plain\r\n",
       "x",
       "POST",
       {{"Content-Type", "text/plain"}}},
      {"the method is sent as given", "get", "", "", "get", {{"Accept-Language", "zh-cn"}}},
  };
  for (const Case& c : cases) {
    WebFixture f;
    // Sets the User-Agent so the "<agent>" placeholder can be compared with what UserAgentText
    // returns.
    SetDefaultUserAgent();
    f.web.Serve("/page", "the page");
    // The query string checks that the target is sent with its query and that the default Referer
    // is the full address.
    const std::string url = f.web.Url("/page?id=7");
    EXPECT_EQ(Text(WebRequest(url, c.method, c.headers, c.body)), "the page") << c.name;
    ASSERT_EQ(f.web.requests().size(), 1u) << c.name;
    const WebRequestRecord& sent = f.web.requests()[0];
    EXPECT_EQ(sent.method, c.sent_method) << c.name;
    EXPECT_EQ(sent.target, "/page?id=7") << c.name;
    EXPECT_EQ(sent.body, c.body) << c.name;
    // Binding by value lets the placeholders be replaced without changing the const case table.
    for (auto [name, value] : c.expected) {
      if (value == "<url>") value = url;
      if (value == "<agent>") value = UserAgentText();
      EXPECT_EQ(sent.Header(name), value) << c.name << ": " << name;
      // An expected "" means the header must be missing, so its count must be 0; otherwise it must
      // appear exactly once.
      EXPECT_EQ(sent.HeaderCount(name), value.empty() ? 0 : 1) << c.name << ": " << name;
    }
  }
}

TEST(WebRequest, AddressWithoutSchemeIsFetchedAsPlainHttp) {
  WebFixture f;
  f.web.Serve("/x", "found");
  const std::string url = "127.0.0.1:" + std::to_string(f.web.port()) + "/x?q=1";
  EXPECT_EQ(Text(WebRequest(url)), "found");
  ASSERT_EQ(f.web.requests().size(), 1u);
  EXPECT_EQ(f.web.requests()[0].target, "/x?q=1");
}

TEST(WebRequest, BodyOfEveryStatusIsReturned) {
  struct Case {
    int status;
    std::string body;
  };
  const Case cases[] = {{200, "fine"}, {204, ""}, {404, "missing"}, {500, "broken"}};
  for (const Case& c : cases) {
    WebFixture f;
    f.web.Serve("/p", WebAnswer{c.status, {}, c.body});
    EXPECT_EQ(Text(WebRequest(f.web.Url("/p"))), c.body) << c.status;
    // The status is there for whoever asks, on both roads' entry.
    int status = -1;
    // The status output parameter comes after the bound, so the default bound is passed explicitly
    // to reach it.
    EXPECT_EQ(Text(WebRequest(f.web.Url("/p"), "POST", "", "x", 0, "", nullptr, false,
                              kWebBodyLimit, &status)),
              c.body)
        << c.status;
    EXPECT_EQ(status, c.status);
  }
}

TEST(WebRequest, PlainRoadSendsNoOtherMethodThanGetAndPost) {
  for (const char* method : {"PUT", "DELETE", "HEAD"}) {
    WebFixture f;
    f.web.Serve("/p", "page");
    std::string cookies = "old=1";
    // Refused before sending: the double records no request, and the cookie output is cleared.
    EXPECT_TRUE(WebRequest(f.web.Url("/p"), method, "", "x", 0, "", &cookies).empty()) << method;
    EXPECT_TRUE(f.web.requests().empty()) << method;
    EXPECT_EQ(cookies, "") << method;
  }
}

TEST(WebRequest, NobodyListeningGivesAnEmptyBody) {
  WebFixture f;
  // Built in place and then reset, so the address keeps a port that no longer has a listener.
  std::optional<testing_support::FakeWebServer> gone(std::in_place);
  const std::string url = gone->Url("/p");
  gone.reset();
  std::string cookies = "old=1";
  int status = -1;
  EXPECT_TRUE(WebRequest(url, "", "", "", 0, "", &cookies, false, kWebBodyLimit, &status).empty());
  EXPECT_EQ(cookies, "");
  // 0 stands for no answer at all, as opposed to any HTTP status.
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace session
