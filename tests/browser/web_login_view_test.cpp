/*
 * Checks how WebLoginView reports loads when its profile carries the watch script. WatchedView
 * installs the script with a token and counts download_complete calls. The tests then navigate to
 * served pages and expect one completion for the page and one for each frame, and a navigation
 * that stays pending while its answer is held back.
 */
#include "browser/web_login_view.h"

#include <gtest/gtest.h>

#include <QWebEngineProfile>

#include "browser/web_engine_fixture.h"

namespace browser {
namespace {

// A browser whose profile carries the watch script, as the web-login browsers' does.
struct WatchedView {
  WatchedView() {
    InstallWatchScript(profile, QString::fromLatin1(kToken));
    // download_complete is set before any navigation, so no finished load goes uncounted.
    view.Page().download_complete = [this] { ++completed; };
  }
  static constexpr const char* kToken = "tok:";
  QWebEngineProfile profile;
  WebLoginView view{&profile, QString::fromLatin1(kToken), nullptr};
  int completed = 0;
};

TEST(WebLoginView, LoadsOfThePageAndOfItsFramesCountAsFinishedDownloads) {
  ProxyWeb().Serve("http://frames.test/top",
                   "<html><body><iframe src='http://frames.test/a'></iframe>"
                   "<iframe src='http://frames.test/b'></iframe></body></html>");
  ProxyWeb().Serve("http://frames.test/a", "<html><body>a</body></html>");
  ProxyWeb().Serve("http://frames.test/b", "<html><body>b</body></html>");
  WatchedView w;
  w.view.Navigate("http://frames.test/top");
  EXPECT_TRUE(WaitReal([&] { return w.completed >= 3; })) << w.completed;
  WaitReal([] { return false; }, 300);
  // After a further 300 ms the count must still be 3: the page and its two frames give exactly
  // three completions.
  EXPECT_EQ(w.completed, 3);
}

TEST(WebLoginView, NavigationIsPendingUntilTheEngineCommitsTheNextDocument) {
  ProxyWeb().Serve("http://pending.test/first", "<html><body>first</body></html>");
  ProxyWeb().Serve(
      "http://pending.test/never",
      testing_support::WebAnswer{200, {}, "", testing_support::WebAnswer::Hold::kSilent});
  WatchedView w;
  w.view.Navigate("http://pending.test/first");
  ASSERT_TRUE(WaitReal([&] { return w.completed == 1; }));
  EXPECT_FALSE(w.view.Page().NavigationPending());
  w.view.Navigate("http://pending.test/never");
  ASSERT_TRUE(WaitReal([] { return CountRequests("http://pending.test/never") > 0; }));
  // LocationUrl already reports the new address while the held answer keeps the engine from
  // committing the document.
  EXPECT_EQ(w.view.LocationUrl(), "http://pending.test/never");
  EXPECT_TRUE(w.view.Page().NavigationPending());
}

}  // namespace
}  // namespace browser
