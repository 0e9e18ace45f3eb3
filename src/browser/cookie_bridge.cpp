#include "browser/cookie_bridge.h"

#include <QDateTime>
#include <QUrl>
#include <algorithm>

namespace browser {

namespace {

// The address a cookie belongs to: its host for a host-only cookie, its domain otherwise.
QUrl Origin(const QNetworkCookie& cookie) {
  QString host = cookie.domain();
  if (host.startsWith('.')) host.remove(0, 1);
  return QUrl(QStringLiteral("http://") + host + QLatin1Char('/'));
}

// The store reads a cookie's domain as a Domain attribute: a host-only cookie goes without
// one and takes its host from the origin.
QNetworkCookie ForStore(const QNetworkCookie& cookie) {
  QNetworkCookie copy = cookie;
  if (!cookie.domain().startsWith('.')) copy.setDomain(QString());
  return copy;
}

bool SameCookie(const QNetworkCookie& a, const QNetworkCookie& b) {
  return a.hasSameIdentifier(b) && a.value() == b.value() && a.isSecure() == b.isSecure() &&
         a.isHttpOnly() == b.isHttpOnly() && a.isSessionCookie() == b.isSessionCookie() &&
         (a.isSessionCookie() || a.expirationDate() == b.expirationDate());
}

}  // namespace

CookieBridge::CookieBridge(QWebEngineCookieStore& store, session::CookieJar& jar)
    : store_(&store), jar_(jar) {
  for (const QNetworkCookie& cookie : jar_.AllCookies()) ToStore(cookie, false);
  jar_.SetObserver(
      [this](const QNetworkCookie& cookie, bool removed) { ToStore(cookie, removed); });
  added_ = QObject::connect(&store, &QWebEngineCookieStore::cookieAdded,
                            [this](const QNetworkCookie& c) { FromStore(c, false); });
  removed_ = QObject::connect(&store, &QWebEngineCookieStore::cookieRemoved,
                              [this](const QNetworkCookie& c) { FromStore(c, true); });
  store.loadAllCookies();
}

CookieBridge::~CookieBridge() {
  jar_.SetObserver({});
  QObject::disconnect(added_);
  QObject::disconnect(removed_);
}

void CookieBridge::ToStore(const QNetworkCookie& cookie, bool removed) {
  // What came from the store does not go back to it.
  if (from_store_ || !store_ || cookie.domain().isEmpty()) return;
  if (removed) {
    store_->deleteCookie(ForStore(cookie), Origin(cookie));
  } else {
    store_->setCookie(ForStore(cookie), Origin(cookie));
  }
}

void CookieBridge::FromStore(const QNetworkCookie& cookie, bool removed) {
  const QList<QNetworkCookie> held = jar_.AllCookies();
  const auto same = std::find_if(held.begin(), held.end(), [&](const QNetworkCookie& c) {
    return removed ? c.hasSameIdentifier(cookie) : SameCookie(c, cookie);
  });
  // A change the jar already holds is the echo of one it made itself.
  if (removed == (same == held.end())) return;
  from_store_ = true;
  if (removed) {
    jar_.deleteCookie(*same);
  } else {
    jar_.insertCookie(cookie);
  }
  from_store_ = false;
}

}  // namespace browser
