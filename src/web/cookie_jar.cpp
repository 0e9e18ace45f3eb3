/*
 * Extends Qt's cookie jar with host-based helpers and an observer told of each kept or dropped
 * cookie. A process-wide pointer lets ScopedCookieJar install a fresh store, which
 * ProgramCookieJar returns until the scope ends.
 */
#include "web/cookie_jar.h"

#include <QUrl>
#include <string>

namespace session {

namespace {

QUrl HostUrl(std::string_view host) {
  return QUrl(QString::fromUtf8("http://") +
              QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())) + "/");
}

// Null means the built-in program jar is in force.
CookieJar*& InstalledJar() {
  static CookieJar* jar = nullptr;
  return jar;
}

}  // namespace

QList<QNetworkCookie> CookieJar::CookiesForHost(std::string_view host) const {
  return cookiesForUrl(HostUrl(host));
}

bool CookieJar::SetCookiesForHost(std::string_view host, std::string_view set_cookie_text) {
  const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(
      QByteArray(set_cookie_text.data(), static_cast<qsizetype>(set_cookie_text.size())));
  // Text that parses to no cookie returns false without touching the store.
  return !cookies.isEmpty() && setCookiesFromUrl(cookies, HostUrl(host));
}

bool CookieJar::insertCookie(const QNetworkCookie& cookie) {
  // Replacing a cookie drops the old one first; the observer hears only the outcome.
  inserting_ = true;
  const bool kept = QNetworkCookieJar::insertCookie(cookie);
  inserting_ = false;
  if (observer_) observer_(cookie, !kept);
  return kept;
}

bool CookieJar::deleteCookie(const QNetworkCookie& cookie) {
  const bool deleted = QNetworkCookieJar::deleteCookie(cookie);
  if (deleted && !inserting_ && observer_) observer_(cookie, true);
  return deleted;
}

CookieJar& ProgramCookieJar() {
  if (InstalledJar()) return *InstalledJar();
  static CookieJar program_jar;
  return program_jar;
}

ScopedCookieJar::ScopedCookieJar()
    : jar_(std::make_unique<CookieJar>()), previous_(InstalledJar()) {
  InstalledJar() = jar_.get();
}

// Puts back the pointer seen at construction, so nested scopes must end in reverse order.
ScopedCookieJar::~ScopedCookieJar() { InstalledJar() = previous_; }

}  // namespace session
