/*
 * Tests the browser-login watcher. It recognises a game login address among a browser's
 * navigations, notes it and loads it into the whole browser. When a download completes, it either
 * sends a browser to the noted address or reads the game page and hands a filled session to the
 * game entry. FakeBrowser records navigations and stops, and lands on a redirect target when one
 * is set; Watch installs fixed portal address parts for its own lifetime. WebLoginState carries
 * the note and the login_done and finishing flags from call to call, so the order of calls within
 * each test is part of what is checked.
 */
#include "login/web_login_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "login/portal_addresses.h"
#include "support/test_program.h"

namespace login {
namespace {

// A browser that records what it was asked; a navigation takes effect at once, and ends
// where the address redirects.
struct FakeBrowser final : LoginBrowser {
  // Location changes inside Navigate, to the redirect target when one is set, so LocationUrl
  // already reports the landing page when the call returns.
  void Navigate(const std::string& address) override {
    navigations.push_back(address);
    const auto redirect = redirects.find(address);
    location = redirect == redirects.end() ? address : redirect->second;
  }
  void Stop() override { ++stops; }
  std::string LocationUrl() const override { return location; }
  bool IsShown() const override { return shown; }

  // Starting page; the dock test shows that the fetch callback is given this address.
  std::string location = "http://portal.test/games";
  // The finish steps treat shown and hidden browsers differently, and tests switch one of them off
  // to choose which browser acts.
  bool shown = true;
  int stops = 0;
  std::vector<std::string> navigations;
  std::map<std::string, std::string> redirects;
};

// Fixed hosts installed by ScopedPortalAddresses, so the catch rules meet known values; the
// gateway and nameless-server lists have two entries each, so matching is checked against each
// entry.
PortalAddressParts TestParts() {
  PortalAddressParts p;
  p.api_login_host = "api.alpha.test";
  p.gateway_hosts = {"web.beta.test", "web.gamma.test"};
  p.excluded_server_domain = "delta.test";
  p.dock_server_domain = "dock.test";
  p.dock_portal_domain = "dockportal.test";
  p.nameless_server_parts = {"eps.test", "zeta.test"};
  p.blank_picture_url = "qrc:/blank.png";
  return p;
}

struct Watch {
  testing_support::TestProgram t;
  // Built after the test program and kept installed until the Watch is destroyed.
  ScopedPortalAddresses parts{TestParts()};
  WebLoginState state;
  FakeBrowser b;
};

// A query passes when it holds every key of one set, in any order or case: user, time, code; or
// uname, time, sign; or gameid, userid, sign. A login.php path in any case also passes. Keys mixed
// from two sets fail, and so does login.html.
TEST(GameLoginQuery, NeedsOneWholeSetOfKeysOrTheLoginScript) {
  const struct {
    const char* address;
    bool expected;
  } cases[] = {
      {"http://s1.x/a?user=1&time=2&code=3", true},
      {"http://s1.x/a?CODE=3&Time=2&USER=1", true},  // any order, any case
      {"http://s1.x/a?uname=1&time=2&sign=3", true},
      {"http://s1.x/a?gameid=1&userid=2&sign=3", true},
      {"http://s1.x/Login.PHP", true},
      {"http://s1.x/a?user=1&time=2", false},
      {"http://s1.x/a?uname=1&code=3&gameid=4", false},
      {"http://s1.x/login.html", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasGameLoginQuery(c.address), c.expected) << c.address;
}

// Reads the text after the prefix, which matches in any case, up to the first ".". Leading digits
// count even when letters follow them. A leading zero fails unless the number is exactly 0, and so
// do no digits, a sign, or no point at all.
TEST(ServerNumber, LeadingDigitsAboveZeroOrExactlyZero) {
  const struct {
    const char* address;
    bool passes;
    const char* number;
  } cases[] = {
      {"http://s12.game.test/", true, "12"},
      {"http://S7x.game.test/", true, "7"},  // leading digits; lead in any case
      {"http://s0.game.test/", true, "0"},
      {"http://s00.game.test/", false, ""},
      {"http://sabc.game.test/", false, ""},
      {"http://s-3.game.test/", false, ""},
      {"http://s.game.test/", false, ""},  // nothing before the point
      {"http://s12/no-point", false, ""},
  };
  for (const auto& c : cases) {
    std::string number;
    EXPECT_EQ(PassesServerNumberTest(c.address, "http://s", &number), c.passes) << c.address;
    if (c.passes) {
      EXPECT_EQ(number, c.number) << c.address;
    }
  }
}

// A caught address is noted and navigated to once by the whole browser; a miss changes neither.
// The cases cover the API login host, each gateway host, vizN and sN server numbers, the excluded
// domain and each nameless-server part.
TEST(WatchBrowserNavigation, CatchRulesLoadTheGamePageIntoTheWholeBrowser) {
  const struct {
    const char* address;
    bool caught;
  } cases[] = {
      {"http://api.alpha.test/api/login?uname=u&x=1", true},
      {"http://x.web.beta.test/gateway/entry/?user=1&time=2&code=3", true},
      {"http://x.web.gamma.test/gateway/entry/?uname=1&time=2&sign=3", true},
      {"http://x.web.beta.test/gateway/entry/?user=1", false},  // no login query
      {"http://viz3.game.test/play?user=1&time=2&code=3", true},
      {"http://vizabc.game.test/play?user=1&time=2&code=3", false},
      {"http://s12.game.test/play?user=1&time=2&code=3", true},
      {"http://s12.viz.game.delta.test/play?user=1&time=2&code=3", false},  // excluded portal
      {"http://viz.g.eps.test/play?user=1&time=2&code=3", true},            // nameless server
      {"http://viz.zeta.test/play?user=1&time=2&code=3", true},
      {"http://portal.test/news?user=1&time=2&code=3", false},
  };
  for (const auto& c : cases) {
    // A fresh Watch per case, since a note left by one case would stop the next from being caught.
    Watch w;
    WatchBrowserNavigation(w.state, w.b, c.address, "", false);
    if (c.caught) {
      EXPECT_EQ(w.state.noted_game_url, c.address);
      EXPECT_EQ(w.b.navigations, std::vector<std::string>{c.address});
    } else {
      EXPECT_EQ(w.state.noted_game_url, "") << c.address;
      EXPECT_TRUE(w.b.navigations.empty()) << c.address;
    }
  }
}

// The form body is added after "?" when the address has no query and after "&" when it has one;
// the note keeps the address as it was posted.
TEST(WatchBrowserNavigation, PostedFormGoesAgainAsAPlainAddress) {
  const struct {
    const char* address;
    const char* expected;
  } cases[] = {
      {"http://s12.game.test/login.php", "http://s12.game.test/login.php?a=1&b=2"},
      {"http://s12.game.test/login.php?z=9", "http://s12.game.test/login.php?z=9&a=1&b=2"},
  };
  for (const auto& c : cases) {
    Watch w;
    WatchBrowserNavigation(w.state, w.b, c.address, "a=1&b=2", false);
    EXPECT_EQ(w.state.noted_game_url, c.address);
    EXPECT_EQ(w.b.navigations, std::vector<std::string>{c.expected});
  }
}

// After the first catch the fake browser is already on the game address. The later top-level
// navigation and the commit must not navigate again, which would start the same load a second
// time.
TEST(WatchBrowserNavigation, NeverStartsTheNavigationTheBrowserIsOnAgain) {
  Watch w;
  const std::string game = "http://s12.game.test/play?user=1&time=2&code=3";
  // A frame catches it once.
  WatchBrowserNavigation(w.state, w.b, game, "", false);
  ASSERT_EQ(w.b.navigations.size(), 1u);
  // The whole page's navigation that follows, and its commit, meet the rules again.
  WatchBrowserNavigation(w.state, w.b, game, "", true);
  WatchLoginBrowserUrl(w.state, w.b, game, {});
  WatchBrowserNavigation(w.state, w.b, game, "", false);
  EXPECT_EQ(w.b.navigations.size(), 1u);
  EXPECT_EQ(w.state.noted_game_url, game);
}

// With a note set, neither navigation events nor another browser address replaces it or causes a
// navigation.
TEST(WatchBrowserNavigation, WhileANoteIsSetOnlyTheBrowsersOwnAddressCounts) {
  Watch w;
  w.state.noted_game_url = "http://s3.game.test/play?user=1&time=2&code=3";
  WatchBrowserNavigation(w.state, w.b, "http://s12.game.test/play?user=1&time=2&code=3", "", false);
  WatchBrowserNavigation(w.state, w.b, "about:blank", "", false);
  WatchLoginBrowserUrl(w.state, w.b, "http://viz4.game.test/", {});
  EXPECT_EQ(w.state.noted_game_url, "http://s3.game.test/play?user=1&time=2&code=3");
  EXPECT_TRUE(w.b.navigations.empty());
}

// A frame on an sN server under the dock domain stops the browser and blanks it, then opens the
// dock portal's login page built from the server number (S27) and a fixed game key. The fetch
// callback receives the browser's own current address, and the frame address becomes the note.
TEST(WatchLoginBrowserUrl, FramedGameServerOfTheDockPortalGoesToItsOwnLoginPage) {
  Watch w;
  std::vector<std::string> fetched;
  const std::string frame = "http://s27.viz.g.dock.test/enter?x=1";
  WatchLoginBrowserUrl(w.state, w.b, frame, [&](const std::string& a) { fetched.push_back(a); });
  EXPECT_EQ(fetched, std::vector<std::string>{"http://portal.test/games"});
  EXPECT_EQ(w.b.stops, 1);
  EXPECT_EQ(w.b.navigations,
            (std::vector<std::string>{"about:blank",
                                      "http://dock.dockportal.test/game_login.php?server_id=S27"
                                      "&src=360wan-list-viz&gamekey=viz"}));
  EXPECT_EQ(w.state.noted_game_url, frame);
}

// A framed server outside the dock domain is fetched once and loaded whole; when that page commits
// at the same address, there is no second fetch and no reload.
TEST(WatchLoginBrowserUrl, FramedGameServerIsFetchedOnceAndLoadedWhole) {
  Watch w;
  std::vector<std::string> fetched;
  const std::string frame = "http://s5.game.test/play";
  WatchLoginBrowserUrl(w.state, w.b, frame, [&](const std::string& a) { fetched.push_back(a); });
  EXPECT_EQ(fetched.size(), 1u);
  EXPECT_EQ(w.b.navigations, std::vector<std::string>{frame});
  // The whole page at that address commits: no second fetch, no reload.
  WatchLoginBrowserUrl(w.state, w.b, frame, [&](const std::string& a) { fetched.push_back(a); });
  EXPECT_EQ(fetched.size(), 1u);
  EXPECT_EQ(w.b.navigations.size(), 1u);
}

// Builds a FinishContext whose reader counts each call and always succeeds with the given
// document, and whose id and entry callbacks record into the caller's variables; everything
// captured by reference must outlive the returned context.
FinishContext Context(FakeBrowser& first, FakeBrowser& second, GamePageDocument document,
                      std::vector<session::GameSession>& entered,
                      std::vector<std::string>& shown_ids, int& reads) {
  FinishContext c;
  c.first = &first;
  c.second = &second;
  c.read_document = [document, &reads](LoginBrowser&, GamePageDocument& out) {
    ++reads;
    out = document;
    return true;
  };
  c.show_ids = [&shown_ids](const std::string& user, const std::string& server) {
    shown_ids = {user, server};
  };
  c.enter_game = [&entered](session::GameSession& record) { entered.push_back(record); };
  return c;
}

// The embed source carries ip, port, player name, time, platform sign and server number; the
// finish test expects port 8001 and ServerID "pps_S12" built from platform_sign and server_num.
constexpr const char* kGameBody =
    "<body><embed src=\"Main.swf?ip=10.0.0.9&port=8001&si=3&player_name=hero&hash_code=h"
    "&time=1700000000&platform_sign=pps&server_num=12&server_uri=s12.game.test/p\"></body>";

struct Finish : Watch {
  FakeBrowser second;
  std::vector<session::GameSession> entered;
  std::vector<std::string> ids;
  int reads = 0;
  // Binds b as the first browser and second as the other one.
  FinishContext Make(GamePageDocument d) { return Context(b, second, d, entered, ids, reads); }
};

// 浏览器1 is shown but not on the note, so the hidden 浏览器2 is sent to the noted address and no page
// is read.
TEST(OnBrowserDownloadComplete, ShownBrowserAwayFromTheNotedPageSendsItToTheSecond) {
  const std::string noted = "http://s12.game.test/play?user=1&time=2&code=3";
  Finish f;  // b is 浏览器1
  f.second.shown = false;
  f.state.noted_game_url = noted;
  OnBrowserDownloadComplete(f.state, f.b, f.Make({}));
  EXPECT_TRUE(f.b.navigations.empty());
  EXPECT_EQ(f.second.navigations, std::vector<std::string>{noted});
  EXPECT_EQ(f.reads, 0);
  // 浏览器2 shown and away from it: it goes there itself.
  Finish g;
  g.b.shown = false;
  g.state.noted_game_url = noted;
  OnBrowserDownloadComplete(g.state, g.second, g.Make({}));
  EXPECT_EQ(g.second.navigations, std::vector<std::string>{noted});
  EXPECT_TRUE(g.b.navigations.empty());
}

// Each catch opens its ticket only once. Twenty completions that land on the used page navigate to
// the ticket no more, and a page the user opens afterwards is left where it is.
TEST(OnBrowserDownloadComplete, ANotedAddressThatRedirectsIsOpenedOncePerCatch) {
  // One-time tickets: once used, they redirect to the portal.
  const std::string ticket = "http://s9.game.test/play?user=1&time=2&code=3";
  const std::string posted_ticket = "http://s9.game.test/login.php?user=1&time=4&code=5";
  const std::string used = "http://portal.test/ticket-used";
  Finish f;  // b is 浏览器1
  f.b.shown = false;
  FakeBrowser& second = f.second;  // shown
  second.redirects = {{ticket, used}, {posted_ticket, used}, {posted_ticket + "?a=1", used}};
  auto opened = [&second](const std::string& address) {
    return std::count(second.navigations.begin(), second.navigations.end(), address);
  };
  // A frame's navigation is caught: the catch opens it in the whole browser.
  WatchBrowserNavigation(f.state, second, ticket, "", false);
  ASSERT_EQ(f.state.noted_game_url, ticket);
  // Every completion finds the browser away from the note; opening the note each time would loop
  // on an address that keeps redirecting.
  for (int i = 0; i < 20; ++i) OnBrowserDownloadComplete(f.state, second, f.Make({}));
  EXPECT_EQ(opened(ticket), 1);
  EXPECT_EQ(second.location, used);
  // A page the user opens now stays.
  second.location = "http://portal.test/news";
  // The catch's one opening is spent, so being away from the note sends the browser nowhere.
  OnBrowserDownloadComplete(f.state, second, f.Make({}));
  EXPECT_EQ(second.location, "http://portal.test/news");

  // The next catch: a page posts its form to its own address, which is sent again as another
  // address; a finished download opens the noted address itself, once.
  second.location = posted_ticket;
  WatchBrowserNavigation(f.state, second, posted_ticket, "a=1", false);
  ASSERT_EQ(f.state.noted_game_url, posted_ticket);
  for (int i = 0; i < 20; ++i) OnBrowserDownloadComplete(f.state, second, f.Make({}));
  EXPECT_EQ(opened(posted_ticket), 1);
  EXPECT_EQ(second.location, used);
  EXPECT_TRUE(f.b.navigations.empty());
  EXPECT_EQ(f.reads, 0);
}

// The shown 浏览器1 sits on the note, so its page is read. ServerURL comes from the document's host,
// UserID from player_name and Code from the _viz_auth_code_ cookie. The ids are shown, login_done
// is set and the reader runs once.
TEST(FinishBrowserLogin, GamePageHandsAFilledRecordToTheEntryOnce) {
  Finish f;
  const std::string noted = "http://s12.game.test/p";
  f.b.location = noted;
  f.second.shown = false;
  f.second.location = "http://portal.test/other";
  f.state.noted_game_url = noted;
  OnBrowserDownloadComplete(
      f.state, f.b,
      f.Make(
          {kGameBody, "a=1; _viz_auth_time_=1700000000; _viz_auth_code_=c0de", "s12.game.test"}));
  ASSERT_EQ(f.entered.size(), 1u);
  const session::AccountRecord& a = f.entered[0].account;
  EXPECT_EQ(a.ServerURL, "s12.game.test");
  EXPECT_EQ(a.UserID, "hero");
  EXPECT_EQ(a.ServerID, "pps_S12");
  EXPECT_EQ(a.Time, "1700000000");
  EXPECT_EQ(a.Code, "c0de");
  EXPECT_EQ(f.entered[0].connection.port, 8001);
  EXPECT_EQ(f.ids, (std::vector<std::string>{"hero", "pps_S12"}));
  EXPECT_TRUE(f.state.login_done);
  // The shown browser went to the blank picture; the hidden one was left alone.
  EXPECT_EQ(f.b.navigations, std::vector<std::string>{"qrc:/blank.png"});
  EXPECT_TRUE(f.second.navigations.empty());
  // Later downloads finish nothing more.
  OnBrowserDownloadComplete(f.state, f.b, f.Make({kGameBody, "", "s12.game.test"}));
  // Once login_done is set, neither another completion nor a direct FinishBrowserLogin on the
  // other browser reads again, so reads stays at 1.
  FinishBrowserLogin(f.state, f.second, f.Make({kGameBody, "", "s12.game.test"}));
  EXPECT_EQ(f.entered.size(), 1u);
  EXPECT_EQ(f.reads, 1);
}

// The reader re-enters FinishBrowserLogin on the second browser before reading. That inner call
// finishes nothing, only one session is entered, and finishing is clear once the outer call
// returns.
TEST(FinishBrowserLogin, DownloadDuringTheReadStartsNoSecondAttempt) {
  Finish f;
  // Noting the browser's own location puts it on the noted page, so the read happens.
  f.state.noted_game_url = f.b.location;
  FinishContext c = f.Make({kGameBody, "", "s12.game.test"});
  auto read = c.read_document;
  // The browser's read waits; another download completes inside it.
  c.read_document = [&](LoginBrowser& browser, GamePageDocument& out) {
    FinishBrowserLogin(f.state, f.second, c);
    return read(browser, out);
  };
  FinishBrowserLogin(f.state, f.b, c);
  EXPECT_EQ(f.entered.size(), 1u);
  EXPECT_EQ(f.reads, 1);
  EXPECT_FALSE(f.state.finishing);
}

// A page without "&port=" clears the note, so a later catch can set a new one. A page with
// "&port=" but no player name keeps the note and enters nothing. A failed read counts as a page
// without "&port=", whatever the reader left in its output.
TEST(FinishBrowserLogin, PageWithoutPortForgetsTheNoteAndBadGamePageKeepsIt) {
  Finish f;
  f.state.noted_game_url = "http://s12.game.test/p";
  FinishBrowserLogin(f.state, f.b, f.Make({"<body>no game here</body>", "", "x"}));
  EXPECT_EQ(f.state.noted_game_url, "");
  f.state.noted_game_url = "http://s12.game.test/p";
  // "&port=" but no player name: nothing changes, the next download tries again.
  FinishBrowserLogin(f.state, f.b, f.Make({"<body>ip=1.2.3.4&port=1</body>", "", "x"}));
  EXPECT_EQ(f.state.noted_game_url, "http://s12.game.test/p");
  EXPECT_FALSE(f.state.login_done);
  EXPECT_TRUE(f.entered.empty());
  // A page that could not be read counts as one without "&port=".
  FinishContext c = f.Make({});
  c.read_document = [](LoginBrowser&, GamePageDocument& out) {
    out.body_html = "&port=";  // what a failed read left must not count
    return false;
  };
  FinishBrowserLogin(f.state, f.b, c);
  EXPECT_EQ(f.state.noted_game_url, "");
}

// After login_done, a game_login.php page of the dock portal is turned into the dock login address
// with the same server_id, a fixed src and a game key, without reading the page.
TEST(OnBrowserDownloadComplete, AfterTheLoginTheGameListPageGoesToTheDockLogin) {
  Finish f;
  f.state.login_done = true;
  f.b.location = "http://viz.dockportal.test/game_login.php?server_id=S31&src=list";
  OnBrowserDownloadComplete(f.state, f.b, f.Make({}));
  EXPECT_EQ(f.b.navigations,
            std::vector<std::string>{"http://dock.dockportal.test/game_login.php?server_id=S31"
                                     "&src=360wan-list-viz&gamekey=viz"});
  EXPECT_EQ(f.reads, 0);
}

}  // namespace
}  // namespace login
