#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "login/web_login_watch.h"

class QWidget;
class QWebEngineProfile;

namespace browser {

class CookieBridge;
class WebLoginView;

// The two web-login browsers 浏览器1 and 浏览器2 at one place, on one private profile whose
// cookies follow the program's cookie jar; their events drive the watchers and the
// finishing step. The browser engine's processes end once this is destroyed.
class WebLoginBrowsers {
 public:
  struct Callbacks {
    // Shows UserID and ServerID of a finished login.
    std::function<void(const std::string&, const std::string&)> show_ids;
    // Runs a handler that may wait (the owner keeps itself alive meanwhile).
    std::function<void(const std::function<void()>&)> hold;
  };

  WebLoginBrowsers(QWidget& place, Callbacks callbacks);
  ~WebLoginBrowsers();
  WebLoginBrowsers(const WebLoginBrowsers&) = delete;
  WebLoginBrowsers& operator=(const WebLoginBrowsers&) = delete;

  WebLoginView& First() { return *first_; }
  WebLoginView& Second() { return *second_; }
  // 浏览器1 when it is shown, else 浏览器2.
  WebLoginView& Visible();
  login::WebLoginState& State() { return state_; }

  // Shows 浏览器1, hides 浏览器2 and opens the address in 浏览器1.
  void OpenInFirst(const std::string& address);

 private:
  void Wire(WebLoginView& view, WebLoginView& other);
  void Hold(const std::function<void()>& handler);
  login::FinishContext Context();

  Callbacks callbacks_;
  login::WebLoginState state_;
  std::unique_ptr<QWebEngineProfile> profile_;  // outlives the views' pages
  std::unique_ptr<CookieBridge> bridge_;
  std::unique_ptr<WebLoginView> first_;
  std::unique_ptr<WebLoginView> second_;
};

}  // namespace browser
