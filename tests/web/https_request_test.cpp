/*
 * Checks WebRequest over https against FakeWebServer instances that speak TLS with a self-signed
 * identity, made once per run. ScopedTrust adds that certificate to Qt's default TLS configuration
 * for one scope, so a test can show an untrusted certificate refused and the same server reached
 * once trusted. Other tests pin the headers sent, how the answer's Set-Cookie values are appended
 * to the caller's cookie string, that redirects never leave https, and the limit on body size.
 * Without the openssl command no identity is made and those tests are skipped.
 */
#include <gtest/gtest.h>

#include <QSslConfiguration>
#include <optional>

#include "web/web_fixture.h"
#include "web/web_request.h"

namespace session {
namespace {

using testing_support::FakeWebServer;
using testing_support::TlsIdentity;
using testing_support::WebAnswer;

// Trusts one certificate for its lifetime, as if a known authority had signed it.
class ScopedTrust {
 public:
  // A copy of the current default is edited and installed, and the saved one is kept for the
  // destructor to put back.
  explicit ScopedTrust(const QSslCertificate& certificate)
      : saved_(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = saved_;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
  }
  // Restores the saved configuration even when a test fails, so the certificate is not trusted in
  // later tests.
  ~ScopedTrust() { QSslConfiguration::setDefaultConfiguration(saved_); }

 private:
  QSslConfiguration saved_;
};

// Made on first use and kept for the whole run; empty when no certificate could be made.
const std::optional<TlsIdentity>& Identity() {
  static const std::optional<TlsIdentity> identity = testing_support::MakeSelfSignedIdentity();
  return identity;
}

// f.web serves plain HTTP, so the TLS handshake fails at once: the body is empty, the call ends
// well within the deadline, and the caller's cookie string is left unchanged.
TEST(HttpsRequest, NoTlsAnswerMeansNoBody) {
  WebFixture f;
  f.web.Serve("/p", "plain page");
  const std::string url = "https://127.0.0.1:" + std::to_string(f.web.port()) + "/p";
  std::string cookies = "old=1";
  const int64_t start = f.Now();
  EXPECT_TRUE(WebRequest(url, "", "", "", 5, "", &cookies).empty());
  EXPECT_LT(f.Now() - start, 5000);  // refused, not timed out
  EXPECT_EQ(cookies, "old=1");
}

TEST(HttpsRequest, UntrustedCertificateIsRefused) {
  if (!Identity()) GTEST_SKIP() << "the openssl command is needed to make a certificate";
  WebFixture f;
  FakeWebServer secure(*Identity());
  secure.Serve("/p", "secret page");
  EXPECT_TRUE(WebRequest(secure.Url("/p"), "", "", "", 5).empty());
  // The server received no request: the connection ends at the certificate check.
  EXPECT_TRUE(secure.requests().empty());

  // The same server is reached once its certificate is trusted.
  ScopedTrust trust(Identity()->certificate);
  EXPECT_EQ(Text(WebRequest(secure.Url("/p"), "", "", "", 5)), "secret page");
}

TEST(HttpsRequest, CarriesItsOwnHeadersAndAppendsTheAnswersCookies) {
  if (!Identity()) GTEST_SKIP() << "the openssl command is needed to make a certificate";
  struct Case {
    const char* name;
    std::string method;
    std::string referer;
    std::string body;
    std::string cookie_text;
    std::string cookies_before;
    std::string sent_referer;  // "<url>": the request's address
    std::string cookies_after;
  };
  // The first row gives no method, referer or cookie text, so the method becomes GET and the
  // Referer is the request's own address.
  const Case cases[] = {
      {"GET", "", "", "", "", "", "<url>", "a=1"},
      {"POST with referer and cookie", "POST", "http://portal.example/", "k=v", "mine=1", "old=1",
       "http://portal.example/", "old=1; a=1"},
  };
  for (const Case& c : cases) {
    WebFixture f;
    SetUserAgentText("Plain/1.0");
    ASSERT_TRUE(f.jar.jar().SetCookiesForHost("127.0.0.1", "stored=1; Path=/"));
    ScopedTrust trust(Identity()->certificate);
    FakeWebServer secure(*Identity());
    // The empty "e=" cookie is not appended: the GET row ends with "a=1", and the POST row with
    // "old=1; a=1".
    secure.Serve("/p", WebAnswer{200, {{"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "e="}}, "ok"});
    const std::string url = secure.Url("/p?x=1");
    std::string cookies = c.cookies_before;
    EXPECT_EQ(Text(WebRequest(url, c.method, c.referer, c.body, 5, c.cookie_text, &cookies)), "ok")
        << c.name;
    ASSERT_EQ(secure.requests().size(), 1u) << c.name;
    const auto& sent = secure.requests()[0];
    EXPECT_EQ(sent.method, c.method.empty() ? "GET" : c.method) << c.name;
    EXPECT_EQ(sent.body, c.body) << c.name;
    EXPECT_EQ(sent.Header("Referer"), c.sent_referer == "<url>" ? url : c.sent_referer) << c.name;
    EXPECT_EQ(sent.Header("Accept"), kAcceptTypes) << c.name;
    EXPECT_EQ(sent.Header("Accept-Language"), "zh-cn") << c.name;
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded") << c.name;
    // Only the cookie text goes out: this road has no cookie store.
    EXPECT_EQ(sent.Cookie(), c.cookie_text) << c.name;
    // The request carries its own User-Agent, not the program's text set above.
    EXPECT_NE(sent.Header("User-Agent"), UserAgentText()) << c.name;
    EXPECT_EQ(cookies, c.cookies_after) << c.name;
    // The jar still holds only the stored cookie: the answer's cookies go into the caller's
    // string, not into the program's jar.
    EXPECT_EQ(ProgramCookieJar().AllCookies().size(), 1) << c.name;
  }
}

TEST(HttpsRequest, RedirectsStayOnHttps) {
  if (!Identity()) GTEST_SKIP() << "the openssl command is needed to make a certificate";
  struct Case {
    const char* name;
    bool to_plain;
    std::string result;
    size_t secure_requests;
  };
  const Case cases[] = {
      {"https to https is followed", false, "target", 2},
      {"https to http is not followed", true, "moved", 1},
  };
  for (const Case& c : cases) {
    WebFixture f;
    ScopedTrust trust(Identity()->certificate);
    FakeWebServer secure(*Identity());
    f.web.Serve("/b", "target");
    secure.Serve("/b", "target");
    // A relative target stays on the secure server, while the plain server is named by an absolute
    // http address.
    secure.Redirect("/a", 302, c.to_plain ? f.web.Url("/b") : "/b");
    EXPECT_EQ(Text(WebRequest(secure.Url("/a"), "", "", "", 5)), c.result) << c.name;
    EXPECT_EQ(secure.requests().size(), c.secure_requests) << c.name;
    // The plain server is never contacted, so the redirect answer itself is returned.
    EXPECT_TRUE(f.web.requests().empty()) << c.name;
  }
}

// The chain runs home /a, then other /b, then home /c.
TEST(HttpsRequest, TheCallersCookiesStayWithTheirHostAndBodiesAreBounded) {
  if (!Identity()) GTEST_SKIP() << "the openssl command is needed to make a certificate";
  WebFixture f;
  ScopedTrust trust(Identity()->certificate);
  FakeWebServer home(*Identity());
  FakeWebServer other(*Identity(), "127.0.0.2");
  ASSERT_TRUE(f.jar.jar().SetCookiesForHost("127.0.0.2", "there=1; Path=/"));
  home.Redirect("/a", 302, other.Url("/b"));
  other.Redirect("/b", 302, home.Url("/c"));
  home.Serve("/c", WebAnswer{200, {{"Set-Cookie", "c=1"}}, std::string(1000, 'c')});
  // WebRequest's last argument caps the body in bytes: exactly 1000 bytes are accepted below,
  // while 999 with the same answer gives an empty result.
  std::string cookies;
  // Three TLS handshakes: a generous deadline, so that a loaded sanitizer build does not
  // run out of time.
  EXPECT_EQ(
      WebRequest(home.Url("/a"), "", "", "", 30, "login=secret", &cookies, false, 1000).size(),
      1000u);
  // Only the final answer's cookie is appended, and because the string starts empty no "; " comes
  // before it.
  EXPECT_EQ(cookies, "c=1");
  ASSERT_EQ(home.requests().size(), 2u);
  ASSERT_EQ(other.requests().size(), 1u);
  EXPECT_EQ(home.requests()[0].Cookie(), "login=secret");
  EXPECT_EQ(other.requests()[0].Cookie(), "there=1");
  EXPECT_EQ(home.requests()[1].Cookie(), "login=secret");

  // One byte less room and the same answer is a failure: the cookies stay as they were.
  EXPECT_TRUE(
      WebRequest(home.Url("/c"), "", "", "", 5, "login=secret", &cookies, false, 999).empty());
  EXPECT_EQ(cookies, "c=1");
}

}  // namespace
}  // namespace session
