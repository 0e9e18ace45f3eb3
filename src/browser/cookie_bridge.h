#pragma once

#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCookieStore>

#include "web/cookie_jar.h"

namespace browser {

// Keeps the browsers' cookie store and the program's cookie jar in step both ways: what the
// jar holds when the bridge is built, and every later change on either side, reaches the
// other, so that a script login's portal session opens in the browser and a browser login's
// cookies serve the program's own requests.
class CookieBridge {
 public:
  CookieBridge(QWebEngineCookieStore& store, session::CookieJar& jar);
  ~CookieBridge();
  CookieBridge(const CookieBridge&) = delete;
  CookieBridge& operator=(const CookieBridge&) = delete;

 private:
  void ToStore(const QNetworkCookie& cookie, bool removed);
  void FromStore(const QNetworkCookie& cookie, bool removed);

  QPointer<QWebEngineCookieStore> store_;
  session::CookieJar& jar_;
  bool from_store_ = false;
  QMetaObject::Connection added_;
  QMetaObject::Connection removed_;
};

}  // namespace browser
