/*
 * Exercises WebLoginBrowsers, two web-engine browsers on one shown widget, against pages from the
 * shared proxy double and a game server from session::RoadFixture. Each test builds a Browsers
 * holder, serves its pages, and calls Make to create the browsers with a show_ids callback. It
 * then waits in real time for the engine and checks one outcome. That outcome is one of: the game
 * entry, a posted form reloaded as an address, the noted game address, the cookie jar shared with
 * the program, new windows, or the end of the page processes.
 */
#include "browser/web_login_browsers.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "browser/web_engine_fixture.h"
#include "browser/web_login_view.h"
#include "login/portal_addresses.h"
#include "road/road_fixture.h"
#include "support/process_tree.h"

namespace browser {
namespace {

using testing_support::WebAnswer;

// The browsers on a shown place, over the road's fake game server.
struct Browsers {
  // Calling ProxyWeb first puts the proxy into the engine's flags before this test creates any
  // engine object, since the engine reads its flags only once.
  Browsers() {
    ProxyWeb();
    place.resize(800, 600);
    place.show();
  }
  // Replaces any earlier browsers; show_ids keeps the user and server the browsers report, so the
  // test can compare them.
  WebLoginBrowsers& Make() {
    WebLoginBrowsers::Callbacks callbacks;
    callbacks.show_ids = [this](const std::string& user, const std::string& server) {
      ids = {user, server};
    };
    browsers = std::make_unique<WebLoginBrowsers>(place, callbacks);
    return *browsers;
  }
  // Counts the Player.Login requests the road's game server received, so a test can tell whether
  // the game entry ran more than once.
  int Logins() {
    int n = 0;
    for (const auto& r : f.game.requests()) n += r.Key() == "Player.Login" ? 1 : 0;
    return n;
  }
  // The game page with its address in the body, as the portals' pages carry it.
  std::string GameBody() { return "<html><body>" + f.Page().substr(6); }

  // Members are destroyed in reverse order, so the browsers, declared last, go before the widget
  // they sit on and before the fixture.
  session::RoadFixture f;
  QWidget place;
  std::vector<std::string> ids;
  std::unique_ptr<WebLoginBrowsers> browsers;
};

TEST(WebLoginBrowsers, LoginByHandFinishesTheFramedGamePageThroughTheGameEntryOnce) {
  Browsers b;
  // Gives the game server a character to play, so the game entry started from the game page can
  // finish.
  session::PlayCharacter(b.f.game, session::Character{});
  testing_support::FakeWebServer& web = ProxyWeb();
  web.Serve("http://hand.test/start",
            "<html><body><form method='post' action='http://hand.test/login'>"
            "<input name='user'><input name='pass' type='password'></form></body></html>");
  // The login answer frames the game page only when the posted body names user hero, and any other
  // user gets a denied frame, so a finished entry proves that the typed fields were posted.
  web.On("http://hand.test/login", [](const testing_support::WebRequestRecord& r) {
    const std::string frame = r.body.find("user=hero") != std::string::npos
                                  ? "http://s12.hand.test/play?user=hero&time=1&code=2"
                                  : "http://hand.test/denied";
    return WebAnswer{200, {}, "<html><body><iframe src='" + frame + "'></iframe></body></html>"};
  });
  // The game page sets the time and code cookies that the account is expected to carry below.
  web.Serve("http://s12.hand.test/play",
            WebAnswer{200,
                      {{"Set-Cookie", "_viz_auth_time_=1700000000; Path=/"},
                       {"Set-Cookie", "_viz_auth_code_=c0de; Path=/"}},
                      b.GameBody()});
  WebLoginBrowsers& browsers = b.Make();
  browsers.OpenInFirst("http://hand.test/start");
  ASSERT_TRUE(WaitReal([&] {
    return browsers.First().Page().url().host() == "hand.test" &&
           !browsers.First().Page().isLoading() && CountRequests("http://hand.test/start") > 0;
  })) << "the web engine did not load the portal's page";
  // The user fills the form and sends it.
  browsers.First().Page().runJavaScript(
      "var f = document.forms[0]; f.user.value = 'hero'; f.pass.value = 'secret'; "
      "f.requestSubmit();");
  // State 2 is what this test takes as a finished entry; the failure message counts game-page
  // requests, to tell a page that never loaded from an entry that never started.
  ASSERT_TRUE(WaitReal([&] { return b.f.Current()->state == 2; }))
      << "no game entry; requests to the game page: " << CountRequests("http://s12.hand.test/");
  const session::AccountRecord& a = b.f.Current()->account;
  EXPECT_EQ(a.UserID, "hero");
  EXPECT_EQ(a.ServerID, "pps_S12");
  EXPECT_EQ(a.ServerURL, "s12.hand.test");
  EXPECT_EQ(a.Time, "1700000000");
  EXPECT_EQ(a.Code, "c0de");
  EXPECT_EQ(b.ids, (std::vector<std::string>{"hero", "pps_S12"}));
  EXPECT_TRUE(browsers.State().login_done);
  // After the entry the first browser is expected on the portal's blank picture address.
  EXPECT_EQ(browsers.First().LocationUrl(), login::PortalAddresses().blank_picture_url);
  // Later downloads (the picture's among them) start no second entry.
  WaitReal([] { return false; }, 1500);
  EXPECT_EQ(b.Logins(), 1);
}

TEST(WebLoginBrowsers, FormPostedInAFrameIsLoadedAgainWithItsTextInTheAddress) {
  Browsers b;
  testing_support::FakeWebServer& web = ProxyWeb();
  web.Serve("http://post.test/start",
            "<html><body><iframe src='http://post.test/frame'></iframe></body></html>");
  web.Serve("http://post.test/frame",
            "<html><body><form method='post' action='http://s7.post.test/login.php'>"
            "<input name='a' value='1'><input name='b' value='x y'></form>"
            "<script>document.forms[0].requestSubmit();</script></body></html>");
  web.Serve("http://s7.post.test/login.php", "<html><body>entered</body></html>");
  WebLoginBrowsers& browsers = b.Make();
  browsers.OpenInFirst("http://post.test/start");
  // The form is posted inside a frame and must reach the server again as a request whose query
  // carries the fields, with the space in 'x y' written as +.
  ASSERT_TRUE(WaitReal([] { return CountRequests("http://s7.post.test/login.php?a=1&b=x+y") > 0; }))
      << "the posted form was not loaded again as an address";
  EXPECT_TRUE(WaitReal([&] {
    return browsers.First().LocationUrl() == "http://s7.post.test/login.php?a=1&b=x+y" &&
           !browsers.First().Page().isLoading();
  }));
  // The whole page's own navigation meets the rule again but is not started again; the page
  // holds no game, so the note is forgotten.
  WaitReal([] { return false; }, 500);
  // Exactly one request, so the later whole-page navigation to the same address did not go out
  // again.
  EXPECT_EQ(CountRequests("http://s7.post.test/login.php?a=1&b=x+y"), 1u);
  EXPECT_EQ(browsers.State().noted_game_url, "");
}

TEST(WebLoginBrowsers, AGameAddressThatRedirectsOnceUsedIsNotOpenedAgain) {
  Browsers b;
  testing_support::FakeWebServer& web = ProxyWeb();
  // The ticket's query carries user, time and code; this address is what the browsers must record
  // as noted_game_url.
  const std::string ticket = "http://s9.tick.test/play?user=1&time=2&code=3";
  web.Serve("http://tick.test/start",
            "<html><body><script>location.href = '" + ticket + "';</script></body></html>");
  // A one-time ticket: used, it leads back to the portal.
  web.Redirect("http://s9.tick.test/play", 302, "http://tick.test/used");
  web.Serve("http://tick.test/used", "<html><body>ticket used</body></html>");
  WebLoginBrowsers& browsers = b.Make();
  // 浏览器2 is the one shown, as after a portal opened the game in a new window.
  browsers.First().hide();
  browsers.Second().show();
  browsers.Second().Navigate("http://tick.test/start");
  ASSERT_TRUE(WaitReal([&] {
    return browsers.Second().LocationUrl() == "http://tick.test/used" &&
           !browsers.Second().Page().isLoading();
  })) << "the ticket was not followed to the portal";
  EXPECT_EQ(browsers.State().noted_game_url, ticket);
  // Two seconds pass so that any reopening of the noted address would have shown in the request
  // count.
  WaitReal([] { return false; }, 2000);
  EXPECT_EQ(CountRequests("http://s9.tick.test/play"), 1u);
  // The second browser stays on the portal page, and the first was never sent anywhere: it is
  // empty or about:blank.
  EXPECT_EQ(browsers.Second().LocationUrl(), "http://tick.test/used");
  EXPECT_TRUE(browsers.First().LocationUrl().empty() ||
              browsers.First().LocationUrl() == "about:blank")
      << browsers.First().LocationUrl();
}

TEST(WebLoginBrowsers, HandOverOpensThePortalWithTheScriptLoginsSession) {
  Browsers b;
  // A script login left the portal's session in the program's jar.
  ASSERT_TRUE(session::ProgramCookieJar().SetCookiesForHost("handover.test", "sid=abc; Path=/"));
  testing_support::FakeWebServer& web = ProxyWeb();
  web.Serve("http://handover.test/home",
            WebAnswer{200, {{"Set-Cookie", "seen=1; Path=/"}}, "<html><body>home</body></html>"});
  WebLoginBrowsers& browsers = b.Make();
  browsers.OpenInFirst("http://handover.test/home");
  ASSERT_TRUE(WaitReal([] { return CountRequests("http://handover.test/home") > 0; }));
  // back() takes the latest request to the page, the one the browser sent.
  EXPECT_NE(web.RequestsTo("http://handover.test/home").back().Cookie().find("sid=abc"),
            std::string::npos);
  // What the browser's pages set serves the program's own requests.
  EXPECT_TRUE(WaitReal([] {
    // The check loops inside WaitReal because the page's cookie may reach the program's jar only
    // after the request was counted.
    for (const QNetworkCookie& c : session::ProgramCookieJar().CookiesForHost("handover.test")) {
      if (c.name() == "seen" && c.value() == "1") return true;
    }
    return false;
  }));
}

TEST(WebLoginBrowsers, NewWindowOpensInTheOtherBrowserAndTheAskingOneGoesBlank) {
  Browsers b;
  testing_support::FakeWebServer& web = ProxyWeb();
  web.Serve("http://popup.test/start",
            "<html><body><script>window.open('http://popup.test/game');</script></body></html>");
  web.Serve("http://popup.test/game", "<html><body>game window</body></html>");
  WebLoginBrowsers& browsers = b.Make();
  browsers.OpenInFirst("http://popup.test/start");
  // window.open runs in the first browser's page; the opened address must load in the second
  // browser.
  ASSERT_TRUE(WaitReal([&] { return browsers.Second().LocationUrl() == "http://popup.test/game"; }))
      << "the new window did not open in 浏览器2";
  // The first browser is hidden at once, but it is emptied to about:blank only later, hence the
  // wait below.
  EXPECT_TRUE(browsers.First().isHidden());
  EXPECT_FALSE(browsers.Second().isHidden());
  EXPECT_EQ(&browsers.Visible(), &browsers.Second());
  EXPECT_TRUE(WaitReal([&] { return browsers.First().LocationUrl() == "about:blank"; }));
}

TEST(WebLoginBrowsers, TheEnginesPageProcessesEndWithTheBrowsers) {
  using testing_support::CountOfType;
  using testing_support::OwnProcessTree;
  Browsers b;
  ProxyWeb().Serve("http://gone.test/page", "<html><body>page</body></html>");
  WebLoginBrowsers& browsers = b.Make();
  browsers.OpenInFirst("http://gone.test/page");
  // A renderer must be seen first, so that a count of zero afterwards means the processes ended
  // rather than never started.
  ASSERT_TRUE(WaitReal([&] { return CountOfType(OwnProcessTree(), "renderer") > 0; }))
      << "no page process was seen";
  // Only the browsers are destroyed; the holder and its widget remain, and every renderer must
  // still end within ten seconds.
  b.browsers.reset();
  EXPECT_TRUE(WaitReal([] { return CountOfType(OwnProcessTree(), "renderer") == 0; }, 10000))
      << "a page process outlived the browsers";
}

}  // namespace
}  // namespace browser
