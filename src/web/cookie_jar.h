#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace session {

// The program's cookie store: plain-HTTP requests without a cookie text send its
// cookies and keep the ones their answers set. Held in memory only.
class CookieJar final : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;

  QList<QNetworkCookie> AllCookies() const { return allCookies(); }
  // The cookies a request to "http://" + host would send.
  QList<QNetworkCookie> CookiesForHost(std::string_view host) const;
  // Keeps the cookies of Set-Cookie text ("name=value; attributes", several
  // separated by line breaks) as "http://" + host set them; false when none was kept.
  bool SetCookiesForHost(std::string_view host, std::string_view set_cookie_text);

  // Told of every cookie kept (`removed` false) or dropped (true), so that another store
  // can follow; one observer at a time, none when empty.
  using Observer = std::function<void(const QNetworkCookie& cookie, bool removed)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  bool insertCookie(const QNetworkCookie& cookie) override;
  bool deleteCookie(const QNetworkCookie& cookie) override;

 private:
  Observer observer_;
  bool inserting_ = false;
};

// The store in force: the program's own, or the one a test installed.
CookieJar& ProgramCookieJar();

// Installs a fresh, empty store for its lifetime and puts the previous one back.
class ScopedCookieJar {
 public:
  ScopedCookieJar();
  ~ScopedCookieJar();
  ScopedCookieJar(const ScopedCookieJar&) = delete;
  ScopedCookieJar& operator=(const ScopedCookieJar&) = delete;

  CookieJar& jar() { return *jar_; }

 private:
  std::unique_ptr<CookieJar> jar_;
  CookieJar* previous_ = nullptr;
};

}  // namespace session
