#include "browser/web_login_browsers.h"

#include <QGridLayout>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "browser/cookie_bridge.h"
#include "browser/web_login_view.h"
#include "road/enter_game.h"
#include "web/cookie_jar.h"
#include "web/web_request.h"

static void RegisterWebLoginResource() { Q_INIT_RESOURCE(web_login); }

namespace browser {

namespace {

QString RandomToken() {
  QString token = QStringLiteral("pvw");
  for (int i = 0; i < 4; ++i) {
    token += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
  }
  return token + QLatin1Char(':');
}

}  // namespace

WebLoginBrowsers::WebLoginBrowsers(QWidget& place, Callbacks callbacks)
    : callbacks_(std::move(callbacks)) {
  RegisterWebLoginResource();
  // An off-the-record profile: its cookies live in memory, as the program's jar does.
  profile_ = std::make_unique<QWebEngineProfile>();
  // Portals open the game in a new window, which the other browser takes.
  profile_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  bridge_ = std::make_unique<CookieBridge>(*profile_->cookieStore(), session::ProgramCookieJar());
  const QString token = RandomToken();
  InstallWatchScript(*profile_, token);

  first_ = std::make_unique<WebLoginView>(profile_.get(), token, &place);
  second_ = std::make_unique<WebLoginView>(profile_.get(), token, &place);
  first_->setObjectName(QStringLiteral("浏览器1"));
  second_->setObjectName(QStringLiteral("浏览器2"));
  // Both lie at the same place; only the shown one takes it.
  auto layout = std::make_unique<QGridLayout>();
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(first_.get(), 0, 0);
  layout->addWidget(second_.get(), 0, 0);
  place.setLayout(layout.release());  // the place owns its layout
  second_->hide();
  first_->show();
  Wire(*first_, *second_);
  Wire(*second_, *first_);
}

WebLoginBrowsers::~WebLoginBrowsers() {
  // The pages go before the profile they were made on.
  first_.reset();
  second_.reset();
  bridge_.reset();
}

WebLoginView& WebLoginBrowsers::Visible() { return first_->isHidden() ? *second_ : *first_; }

void WebLoginBrowsers::OpenInFirst(const std::string& address) {
  second_->hide();
  first_->show();
  first_->Navigate(address);
}

void WebLoginBrowsers::Hold(const std::function<void()>& handler) {
  if (callbacks_.hold) {
    callbacks_.hold(handler);
  } else {
    handler();
  }
}

login::FinishContext WebLoginBrowsers::Context() {
  login::FinishContext context;
  context.first = first_.get();
  context.second = second_.get();
  context.read_document = [](login::LoginBrowser& b, login::GamePageDocument& document) {
    return ReadGamePageDocument(static_cast<WebLoginView&>(b), document);
  };
  context.show_ids = callbacks_.show_ids;
  context.enter_game = [](session::GameSession& record) { session::EnterGame(record); };
  return context;
}

void WebLoginBrowsers::Wire(WebLoginView& view, WebLoginView& other) {
  WebLoginPage& page = view.Page();
  page.before_navigate = [this, &view](const std::string& address, const std::string& posted,
                                       bool whole_page) {
    login::WatchBrowserNavigation(state_, view, address, posted, whole_page);
  };
  // These handlers may wait: they run once the engine's own callback has returned.
  page.navigated = [this, &view](const std::string& address) {
    QTimer::singleShot(0, &view, [this, &view, address] {
      Hold([&] {
        login::WatchLoginBrowserUrl(state_, view, address,
                                    [](const std::string& a) { session::WebRequest(a); });
      });
    });
  };
  // The engine's own end of a load and the documents' load events both count as a finished
  // download: the engine reports the end of one load only, and may do so while the page's
  // next document is still on its way.
  auto download_complete = [this, &view] {
    QTimer::singleShot(0, &view, [this, &view] {
      // Reading the page before the engine committed its next document would wait for that
      // document until the read gives up; its own load event follows.
      if (view.Page().NavigationPending()) return;
      Hold([&] { login::OnBrowserDownloadComplete(state_, view, Context()); });
    });
  };
  QObject::connect(&page, &QWebEnginePage::loadFinished, &view, download_complete);
  page.download_complete = download_complete;
  // The page that asked for a new window goes blank; the other browser shows the new one.
  page.new_window = [&view, &other]() -> QWebEnginePage* {
    other.show();
    view.hide();
    view.Navigate("about:blank");
    return &other.Page();
  };
}

}  // namespace browser
