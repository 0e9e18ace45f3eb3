#include "web/web_request.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/event_pump.h"
#include "platform/services.h"
#include "web/cookie_jar.h"
#include "web/url_helpers.h"
#include "web/user_agent.h"

namespace session {

namespace {

constexpr int kDefaultTimeoutSeconds = 90;
constexpr int kMaxRedirects = 10;
constexpr const char* kAcceptTypes =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
constexpr const char* kFormType = "application/x-www-form-urlencoded";
constexpr qint64 kReadChunk = qint64{1} << 20;

using HeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

// What every hop of one request sends alike.
struct Road {
  HeaderList headers;
  // The plain road without a cookie text: the cookie store is used both ways.
  bool use_store = false;
  // The caller's cookie text, sent only to `cookie_host` (the first hop's host).
  QByteArray cookie;
  QString cookie_host;
  std::size_t max_body = kWebBodyLimit;
};

// One request on the wire; a redirect makes the next hop.
struct Hop {
  QUrl url;
  QByteArray verb;
  QByteArray body;
  bool with_body = false;
};

struct Answer {
  bool arrived = false;  // an HTTP answer came back, of whatever status
  int status = 0;
  QByteArray body;
  QByteArray set_cookie;  // the Set-Cookie values, one per line
  QUrl location;
};

QByteArray Bytes(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

bool ContainsNoCase(std::string_view text, std::string_view name) {
  return Upper(text).find(Upper(name)) != std::string::npos;
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

// "Name: value" lines ended by CR LF. Each line stays a header of its own even when
// the caller left out the last line end.
void AppendHeaderLines(HeaderList& headers, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    headers.emplace_back(Bytes(line.substr(0, colon)).trimmed(), Bytes(value));
  }
}

// "name=value; name=value" of the answer's cookies that have a value.
std::string CookieText(const QByteArray& set_cookie) {
  std::string text;
  for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(set_cookie)) {
    if (cookie.value().isEmpty()) continue;
    if (!text.empty()) text += "; ";
    text += cookie.name().toStdString() + "=" + cookie.value().toStdString();
  }
  return text;
}

QNetworkReply* Send(QNetworkAccessManager& manager, const QNetworkRequest& request,
                    const Hop& hop) {
  if (!hop.with_body && hop.verb == "GET") return manager.get(request);
  if (!hop.with_body && hop.verb == "HEAD") return manager.head(request);
  if (hop.with_body && hop.verb == "POST") return manager.post(request, hop.body);
  // A body-less POST goes out without Content-Type or Content-Length this way.
  return hop.with_body ? manager.sendCustomRequest(request, hop.verb, hop.body)
                       : manager.sendCustomRequest(request, hop.verb);
}

// Sends one hop and waits for its answer; nothing when the deadline passes first.
std::optional<Answer> Exchange(QNetworkAccessManager& manager, const Road& road, const Hop& hop,
                               int64_t deadline_ms) {
  QNetworkRequest request(hop.url);
  // Redirects and cookies are handled per hop here, so each road keeps its own rules.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : road.headers) request.setRawHeader(name, value);
  const bool to_cookie_host = hop.url.host().compare(road.cookie_host, Qt::CaseInsensitive) == 0;
  if (!road.cookie.isEmpty() && to_cookie_host) {
    request.setRawHeader("Cookie", road.cookie);
  } else if (road.use_store || !road.cookie.isEmpty()) {
    const QList<QNetworkCookie> cookies = ProgramCookieJar().cookiesForUrl(hop.url);
    if (!cookies.isEmpty()) {
      request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    }
  }

  bool finished = false;
  bool too_big = false;
  QByteArray body;
  std::unique_ptr<QNetworkReply> reply(Send(manager, request, hop));
  // Qt then holds at most this much that is not read yet.
  reply->setReadBufferSize(kReadChunk);
  QNetworkReply* const raw = reply.get();
  // Each part is taken as it comes, so a body past the bound ends the wait at once.
  const bool has_body = hop.verb != "HEAD";
  const auto take = [&] {
    const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
    const qint64 available = raw->bytesAvailable();
    if ((has_body && length.isValid() && length.toULongLong() > road.max_body) ||
        static_cast<std::size_t>(body.size()) + static_cast<std::size_t>(available) >
            road.max_body) {
      too_big = true;
      return;
    }
    body += raw->readAll();
  };
  QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, take);
  QObject::connect(raw, &QNetworkReply::readyRead, raw, take);
  QObject::connect(raw, &QNetworkReply::finished, raw, [&finished] { finished = true; });
  platform::Clock& clock = platform::CurrentClock();
  // The deadline is fixed at the start of the request: events during the wait do not move it.
  const int64_t left = std::clamp<int64_t>(deadline_ms - clock.MonotonicMs(), 0, INT_MAX);
  const bool done = platform::WaitPumpingUntil(clock, static_cast<int>(left),
                                               [&] { return finished || too_big; });
  reply->disconnect();
  if (done && !too_big) take();
  if (!done || too_big) {
    reply->abort();
    return std::nullopt;
  }

  Answer answer;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  answer.arrived = status.isValid();
  answer.status = status.toInt();
  answer.body = std::move(body);
  answer.set_cookie = reply->rawHeader("Set-Cookie");
  answer.location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
  if (road.use_store && !answer.set_cookie.isEmpty()) {
    ProgramCookieJar().setCookiesFromUrl(QNetworkCookie::parseCookies(answer.set_cookie), hop.url);
  }
  return answer;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A redirect is followed to http and https only, and never from https back to http.
bool MayFollow(const QUrl& from, const QUrl& to) {
  if (to.scheme() == "https") return true;
  return to.scheme() == "http" && from.scheme() != "https";
}

// Sends the request and follows its redirects. Nothing on time-out or when
// redirects do not end.
std::optional<Answer> Fetch(const Road& road, Hop hop, int timeout_s) {
  QNetworkAccessManager manager;
  manager.setProxy(QNetworkProxy::NoProxy);
  const int64_t deadline =
      platform::CurrentClock().MonotonicMs() + static_cast<int64_t>(timeout_s) * 1000;
  for (int redirects = 0;; ++redirects) {
    std::optional<Answer> answer = Exchange(manager, road, hop, deadline);
    if (!answer || !IsRedirect(answer->status) || answer->location.isEmpty()) return answer;
    const QUrl next = hop.url.resolved(answer->location);
    if (!next.isValid() || !MayFollow(hop.url, next)) return answer;
    if (redirects == kMaxRedirects) return std::nullopt;
    hop.url = next;
    if (answer->status != 307 && answer->status != 308) {
      if (hop.verb != "HEAD") hop.verb = "GET";
      hop.body.clear();
      hop.with_body = false;
    }
  }
}

std::vector<uint8_t> BodyBytes(const QByteArray& body) {
  return std::vector<uint8_t>(body.begin(), body.end());
}

// The plain road knows only "http://" and reads host, port and path itself, so an
// address without a scheme works too.
QUrl PlainUrl(const std::string& url) {
  QUrl plain(QString::fromUtf8("http://") + QString::fromStdString(UrlHost(url)) +
                 QString::fromStdString(UrlPath(url)),
             QUrl::TolerantMode);
  const int port = UrlPort(url);
  if (port != 0 && port != 80) plain.setPort(port);
  return plain;
}

std::vector<uint8_t> WebRequestInet(const std::string& url, const std::string& method,
                                    const std::string& headers, const std::string& body,
                                    int timeout_s, const std::string& cookie_text,
                                    std::string* response_cookies, std::size_t max_body,
                                    int& status) {
  if (response_cookies) response_cookies->clear();
  const std::string verb = Upper(method);
  Hop hop{PlainUrl(url), method.empty() ? QByteArray("GET") : Bytes(method), {}, false};
  if (verb == "POST") {
    hop.body = Bytes(body);
    hop.with_body = !body.empty();
  } else if (!verb.empty() && verb != "GET") {
    return {};
  }

  Road road;
  if (!UserAgentText().empty()) road.headers.emplace_back("User-Agent", Bytes(UserAgentText()));
  AppendHeaderLines(road.headers, headers);
  if (!ContainsNoCase(headers, "Accept: ")) road.headers.emplace_back("Accept", kAcceptTypes);
  if (!ContainsNoCase(headers, "Referer: ")) road.headers.emplace_back("Referer", Bytes(url));
  if (!ContainsNoCase(headers, "Accept-Language: ")) {
    road.headers.emplace_back("Accept-Language", "zh-cn");
  }
  if (hop.with_body && !ContainsNoCase(headers, "Content-Type: ")) {
    road.headers.emplace_back("Content-Type", kFormType);
  }
  road.use_store = IsBlank(cookie_text);
  if (!road.use_store) road.cookie = Bytes(cookie_text);
  road.cookie_host = hop.url.host();
  road.max_body = max_body;

  const std::optional<Answer> answer = Fetch(road, std::move(hop), timeout_s);
  if (!answer) return {};
  status = answer->status;
  if (response_cookies) *response_cookies = CookieText(answer->set_cookie);
  return BodyBytes(answer->body);
}

std::vector<uint8_t> WebRequestCom(const std::string& url, const std::string& method,
                                   const std::string& body, const std::string& cookie_text,
                                   std::string* response_cookies, int timeout_s,
                                   const std::string& referer, std::size_t max_body, int& status) {
  const QByteArray verb = method.empty() ? QByteArray("GET") : Bytes(method);
  Hop hop{QUrl(QString::fromStdString(url)), verb, Bytes(body),
          !body.empty() || Upper(method) == "POST"};
  Road road;
  road.headers = {{"Referer", Bytes(referer.empty() ? url : referer)},
                  {"Accept", kAcceptTypes},
                  {"Accept-Language", "zh-cn"},
                  {"Content-Type", kFormType}};
  road.cookie = Bytes(cookie_text);
  road.cookie_host = hop.url.host();
  road.max_body = max_body;

  const std::optional<Answer> answer = Fetch(road, std::move(hop), timeout_s);
  if (!answer) return {};
  status = answer->status;
  if (response_cookies && answer->arrived) {
    const std::string cookies = CookieText(answer->set_cookie);
    if (!cookies.empty()) {
      if (!response_cookies->empty()) *response_cookies += "; ";
      *response_cookies += cookies;
    }
  }
  return BodyBytes(answer->body);
}

}  // namespace

std::vector<uint8_t> WebRequest(const std::string& url, const std::string& method,
                                const std::string& headers, const std::string& body, int timeout_s,
                                const std::string& cookie_text, std::string* response_cookies,
                                bool /*store_cookies*/, std::size_t max_body_bytes,
                                int* http_status) {
  if (timeout_s <= 0) timeout_s = kDefaultTimeoutSeconds;
  int status = 0;
  std::vector<uint8_t> answer =
      url.starts_with("https://")
          ? WebRequestCom(url, method, body, cookie_text, response_cookies, timeout_s, headers,
                          max_body_bytes, status)
          : WebRequestInet(url, method, headers, body, timeout_s, cookie_text, response_cookies,
                           max_body_bytes, status);
  if (http_status) *http_status = status;
  return answer;
}

}  // namespace session
