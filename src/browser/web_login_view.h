#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <string>

#include "login/web_login_watch.h"

class QWebEngineProfile;

namespace browser {

// A page of a web-login browser: it tells of the navigations of the page and its frames
// (with the form text a posted form carried, caught by the program's own script), lets
// none of the page's script dialogs show, and opens a new window where the owner says.
class WebLoginPage final : public QWebEnginePage {
 public:
  WebLoginPage(QWebEngineProfile* profile, const QString& token, QObject* parent);

  // Before a navigation: address, posted text (empty for none), whether of the whole page.
  std::function<void(const std::string&, const std::string&, bool)> before_navigate;
  // A document (of the page or of a frame) was committed at that address.
  std::function<void(const std::string&)> navigated;
  // A document of the page or of one of its frames finished loading (it tells so once its
  // pictures and frames are in).
  std::function<void()> download_complete;
  // A page asked for a new window: the page that shows it.
  std::function<QWebEnginePage*()> new_window;

  // The page's address already names a document the engine has not committed yet.
  bool NavigationPending() const;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  QString token_;
  // The last posted form the script caught, until a navigation to its address takes it.
  QString posted_action_;
  QString posted_text_;
  QElapsedTimer posted_at_;
};

// One of the two browsers.
class WebLoginView final : public QWebEngineView, public login::LoginBrowser {
 public:
  WebLoginView(QWebEngineProfile* profile, const QString& token, QWidget* parent);

  WebLoginPage& Page() { return *page_; }

  void Navigate(const std::string& address) override;
  void Stop() override;
  std::string LocationUrl() const override;
  bool IsShown() const override { return !isHidden(); }

 private:
  WebLoginPage* page_;  // owned by the view
};

// Puts into every frame of the profile's pages the script that reports navigations, loads
// and posted forms to the page, signed with `token`.
void InstallWatchScript(QWebEngineProfile& profile, const QString& token);

// The game page as the finishing step reads it from a browser; false when it could not be
// read.
bool ReadGamePageDocument(WebLoginView& view, login::GamePageDocument& document);

}  // namespace browser
