/*
 * Plays a web login portal on a FakeWebServer for tests. The constructor registers handlers for a
 * captcha image, a form login, and pages that hand out the game page or point to it, each
 * answering with status 200. A successful login sets a session cookie that LoggedIn checks on
 * later requests. The captcha code is set by the latest image fetch and cleared on every login
 * try. WritePortalScripts writes two GBK-encoded ini files whose entries point a client at this
 * portal's routes under `root`.
 */
#include "support/fake_portal.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QUrlQuery>
#include <fstream>

#include "platform/services.h"
#include "platform/text_encoding.h"

namespace testing_support {

namespace {

// Returns the query value fully percent-decoded, unlike FormValue.
std::string QueryValue(const std::string& text, const char* key) {
  return QUrlQuery(QString::fromStdString(text))
      .queryItemValue(QString::fromUtf8(key), QUrl::FullyDecoded)
      .toStdString();
}

// For the body "user=a%40b&pwd=x" and the key "user", returns "a%40b"; a missing key gives an
// empty text.
std::string FormValue(const std::string& body, const char* key) {
  // Form fields are read as sent, percent-encoding and all.
  for (std::size_t at = 0; at <= body.size();) {
    const std::size_t end = std::min(body.find('&', at), body.size());
    const std::string field = body.substr(at, end - at);
    if (field.starts_with(std::string(key) + "=")) return field.substr(std::string(key).size() + 1);
    at = end + 1;
  }
  return {};
}

// The width carries the captcha code, while the height and colour are fixed.
std::string Png(int width) {
  QImage image(width, 20, QImage::Format_RGB32);
  image.fill(QColor(30, 90, 160));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return data.toStdString();
}

std::string Md5Hex(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

std::string Query(const WebRequestRecord& request) {
  const std::size_t mark = request.target.find('?');
  return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

}  // namespace

std::string PercentEncodedUtf8(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : text) {
    // Only ASCII letters and digits pass through. Every other byte, including '-', '.' and each
    // byte of a multibyte UTF-8 character, becomes %XY in upper-case hex: "a b" gives "a%20b", and
    // "é" gives "%C3%A9".
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

FakePortal::FakePortal(FakeWebServer& web, std::string page)
    : game_page(std::move(page)), web_(web) {
  web_.On("/captcha.png", [this](const WebRequestRecord&) {
    ++captcha_fetches;
    // Two digits that differ from one fetch to the next.
    captcha_code = std::to_string(40 + (captcha_fetches * 17) % 50);
    // The corrupt answer starts with the PNG signature but carries no image and no content type.
    if (corrupt_captcha) return WebAnswer{200, {}, "\x89PNG\r\n\x1a\n not a picture"};
    return WebAnswer{200, {{"Content-Type", "image/png"}}, Png(std::stoi(captcha_code))};
  });
  web_.On("/login", [this](const WebRequestRecord& r) {
    // The user field must equal the account as PercentEncodedUtf8 encodes it, and the password
    // field must be the MD5 hex of the password's GBK bytes. The captcha counts only when
    // require_captcha is set.
    const bool good =
        r.method == "POST" && FormValue(r.body, "user") == PercentEncodedUtf8(web_account) &&
        FormValue(r.body, "pwd") == Md5Hex(platform::Utf8ToGbk(web_password)) &&
        (!require_captcha || (!captcha_code.empty() && FormValue(r.body, "code") == captcha_code));
    // A code is good for one try, as on a real portal.
    captcha_code.clear();
    if (!good) {
      ++logins_refused;
      return WebAnswer{200, {}, "验证码或密码错误"};
    }
    ++logins_accepted;
    // Each accepted login gets a new token, "t1x" and then "t2x", so an older cookie no longer
    // passes LoggedIn.
    session_token_ = "t" + std::to_string(logins_accepted) + "x";
    return WebAnswer{200, {{"Set-Cookie", "portal_auth=" + session_token_ + "; Path=/"}}, "ok"};
  });
  web_.On("/enter", [this](const WebRequestRecord& r) {
    if (!LoggedIn(r)) return Refused();
    // The cookie time is the clock's Unix seconds, and it is also kept in issued_time for tests to
    // compare.
    const std::string now = std::to_string(platform::CurrentClock().UnixSeconds());
    issued_time = now;
    return WebAnswer{200,
                     {{"Set-Cookie", "_viz_auth_user_=hero; Path=/"},
                      {"Set-Cookie", "_viz_auth_time_=" + now + "; Path=/"},
                      {"Set-Cookie", "_viz_auth_code_=" + auth_code + "; Path=/"}},
                     game_page};
  });
  web_.On("/frame", [this](const WebRequestRecord& r) {
    if (!LoggedIn(r)) return Refused();
    return WebAnswer{200,
                     {},
                     "<html><iframe width=\"1000\" src=\"" + Root() +
                         "/enter?zone=" + QueryValue(Query(r), "zone") + "\"></iframe></html>"};
  });
  web_.On("/servers", [this](const WebRequestRecord& r) {
    if (!LoggedIn(r)) return Refused();
    const std::string zone = QueryValue(Query(r), "zone");
    // The page is sent GBK-encoded and labelled as such in its content type.
    return WebAnswer{200,
                     {{"Content-Type", "text/html; charset=gbk"}},
                     platform::Utf8ToGbk("<html><p>服务器列表</p><a href=\"/help\">帮助</a>\n"
                                         "<a href=\"/enter?zone=" +
                                         zone + "\">双线" + zone + "区 进入游戏</a></html>")};
  });
  web_.On("/handover", [this](const WebRequestRecord& r) {
    if (!LoggedIn(r)) return Refused();
    return WebAnswer{200, {}, "<html>请在网页中继续登录</html>"};
  });
  web_.On("/game.php", [this](const WebRequestRecord& r) {
    // Needs no portal login, only the auth-code cookie that /enter sets; expire_logins refuses
    // every request regardless.
    if (expire_logins || r.Cookie().find("_viz_auth_code_=" + auth_code) == std::string::npos) {
      return WebAnswer{200, {}, "<html><p>您的登录信息无效或者已过期</p></html>"};
    }
    return WebAnswer{200, {}, game_page};
  });
}

bool FakePortal::LoggedIn(const WebRequestRecord& request) const {
  return !session_token_.empty() &&
         request.Cookie().find("portal_auth=" + session_token_) != std::string::npos;
}

WebAnswer FakePortal::Refused() const { return WebAnswer{200, {}, "<html>请先登录</html>"}; }

void WritePortalScripts(const std::filesystem::path& server_ini,
                        const std::filesystem::path& serverlist_ini, const std::string& root) {
  // The bracketed parts are placeholders for the reading client to fill, such as the user name
  // HTTP-encoded and the password hashed.
  const std::string login = "post:" + root + "/login?user=[username:HTTPEncode]&pwd=[password:md5]";
  const std::string text =
      "[ver]\r\nver=1.0.9\r\n"
      "[验证码平台]\r\nweburl=" +
      root + "/\r\ncheck=true\r\ncheckimg=" + root + "/captcha.png\r\ncheckimgReferer=" + root +
      "/login.html\r\nserverurl=" + login + "&code=[check]\r\ngetapiurl=" + root +
      "/enter?zone=[qu]\r\n"
      "[区号平台]\r\nserverurl=" +
      login + "\r\ngetapiurl=" + root +
      "/enter?zone=[qu:list]\r\n"
      "[提取平台]\r\nserverurl=" +
      login + "\r\ngetapiurl=" + root +
      "/frame?zone=[qu]=>game=#src=\"([^\"]+)\"#;[game]\r\n"
      "[GBK平台]\r\nserverurl=" +
      login + "\r\ngetapiurl=" + root +
      "/servers?zone=[qu][charset:gbk]=>entry=#href=\"([^\"]+)\">[^<]*进入游戏#;" + root +
      "[entry]\r\n"
      "[转交平台]\r\nweburl=" +
      root + "/\r\nserverurl=" + login + "\r\ngetapiurl=" + root + "/handover?zone=[qu]\r\n";
  // Both files are written in binary mode after conversion to GBK, so the CRLF line ends stay
  // exactly as written.
  std::ofstream(server_ini, std::ios::binary) << platform::Utf8ToGbk(text);
  std::ofstream(serverlist_ini, std::ios::binary)
      << platform::Utf8ToGbk("[ver]\r\nver=1.0.7\r\n[区号平台]\r\n3=10005\r\n");
}

}  // namespace testing_support
