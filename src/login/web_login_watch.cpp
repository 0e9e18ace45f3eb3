#include "login/web_login_watch.h"

#include "engine/text_between.h"
#include "login/portal_addresses.h"
#include "login/script_text.h"
#include "platform/event_pump.h"
#include "web/game_page.h"

namespace login {

namespace {

constexpr const char* kBlank = "about:blank";
constexpr int kBlankTries = 10;
constexpr int kBlankWaitMs = 1000;

// Notes an address; `opened`: a browser already shows it or is on its way there.
void Note(WebLoginState& state, const std::string& address, bool opened) {
  state.noted_game_url = address;
  state.noted_url_opened = opened;
}

// A catch loads the address into the whole browser, but never starts again the navigation
// the browser is already on: that would reload the page for ever.
void Catch(WebLoginState& state, LoginBrowser& browser, const std::string& address, bool navigate) {
  Note(state, address, true);
  if (navigate && browser.LocationUrl() != address) browser.Navigate(address);
}

bool Ignored(const WebLoginState& state, const LoginBrowser& browser, const std::string& address) {
  if (address == kBlank) return true;
  return !state.noted_game_url.empty() && browser.LocationUrl() != address;
}

bool HasNamelessServerPart(const std::string& u) {
  const PortalAddressParts& p = PortalAddresses();
  return ContainsNoCase(u, ".g." + p.nameless_server_parts[0]) ||
         ContainsNoCase(u, "." + p.nameless_server_parts[1]);
}

bool IsExcludedServer(const std::string& u) {
  return ContainsNoCase(u, ".viz.game." + PortalAddresses().excluded_server_domain);
}

std::string DockLoginPage(const std::string& server_number) {
  return "http://dock." + PortalAddresses().dock_portal_domain + "/game_login.php?server_id=S" +
         server_number + "&src=360wan-list-viz&gamekey=viz";
}

// Clears the flag of a finishing attempt however it ends.
struct FinishingScope {
  explicit FinishingScope(WebLoginState& s) : state(s) { state.finishing = true; }
  ~FinishingScope() { state.finishing = false; }
  FinishingScope(const FinishingScope&) = delete;
  FinishingScope& operator=(const FinishingScope&) = delete;
  WebLoginState& state;
};

void SendToBlankPicture(LoginBrowser& browser) {
  const std::string& blank = PortalAddresses().blank_picture_url;
  for (int i = 0; i < kBlankTries && browser.LocationUrl() != blank; ++i) {
    browser.Stop();
    platform::WaitPumpingEvents(kBlankWaitMs);
    browser.Navigate(blank);
    platform::WaitPumpingEvents(kBlankWaitMs);
  }
}

}  // namespace

void WatchBrowserNavigation(WebLoginState& state, LoginBrowser& browser, const std::string& u,
                            const std::string& posted, bool whole_page) {
  if (Ignored(state, browser, u)) return;
  const PortalAddressParts& p = PortalAddresses();
  const bool navigate = !whole_page;
  if (ContainsNoCase(u, "http://" + p.api_login_host + "/api/login?uname=")) {
    Catch(state, browser, u, navigate);
    return;
  }
  if ((ContainsNoCase(u, "." + p.gateway_hosts[0] + "/gateway/entry/") ||
       ContainsNoCase(u, "." + p.gateway_hosts[1] + "/gateway/entry/")) &&
      HasGameLoginQuery(u)) {
    Catch(state, browser, u, navigate);
    return;
  }
  if (ContainsNoCase(u, "http://viz") && HasGameLoginQuery(u) &&
      PassesServerNumberTest(u, "http://viz")) {
    Catch(state, browser, u, navigate);
    return;
  }
  if (ContainsNoCase(u, "http://s") && HasGameLoginQuery(u) && !IsExcludedServer(u) &&
      PassesServerNumberTest(u, "http://s")) {
    if (posted.empty()) {
      Catch(state, browser, u, navigate);
      return;
    }
    // The posted form goes again as a plain address that carries it.
    Note(state, u, false);
    browser.Navigate(u + (u.find('?') == std::string::npos ? "?" : "&") + posted);
    return;
  }
  if (ContainsNoCase(u, "http://viz") && HasGameLoginQuery(u) && HasNamelessServerPart(u)) {
    Catch(state, browser, u, navigate);
  }
}

void WatchLoginBrowserUrl(WebLoginState& state, LoginBrowser& browser, const std::string& u,
                          const PlainFetch& fetch) {
  if (Ignored(state, browser, u)) return;
  std::string number;
  if (ContainsNoCase(u, "http://viz") && PassesServerNumberTest(u, "http://viz")) {
    Catch(state, browser, u, true);
    return;
  }
  if (ContainsNoCase(u, "http://s") && !IsExcludedServer(u) &&
      PassesServerNumberTest(u, "http://s", &number)) {
    const std::string location = browser.LocationUrl();
    const bool in_frame = location != u;
    if (in_frame && fetch) fetch(location);
    if (!ContainsNoCase(u, ".viz.g." + PortalAddresses().dock_server_domain + "/")) {
      Catch(state, browser, u, true);
      return;
    }
    // A game server of the portal whose game-list login goes to its own login page.
    if (in_frame) {
      browser.Stop();
      browser.Navigate(kBlank);
      browser.Navigate(DockLoginPage(number));
    }
    Note(state, u, !in_frame);
    return;
  }
  if (ContainsNoCase(u, "http://viz") && HasNamelessServerPart(u)) Catch(state, browser, u, true);
}

void OnBrowserDownloadComplete(WebLoginState& state, LoginBrowser& browser,
                               const FinishContext& context) {
  if (!state.login_done && !state.noted_game_url.empty()) {
    if (browser.IsShown() && browser.LocationUrl() != state.noted_game_url) {
      // An address that does not load as itself (a one-time ticket that redirects once used)
      // would be opened again after every download, and so would any page the user opens: a
      // caught address is opened once.
      if (state.noted_url_opened) return;
      state.noted_url_opened = true;
      // The first browser's noted page opens in the second one, which finishes it hidden.
      LoginBrowser& target = &browser == context.first ? *context.second : browser;
      if (target.LocationUrl() != state.noted_game_url) target.Navigate(state.noted_game_url);
      return;
    }
    FinishBrowserLogin(state, browser, context);
    return;
  }
  const std::string location = browser.LocationUrl();
  const std::string game_list =
      "http://viz." + PortalAddresses().dock_portal_domain + "/game_login.php?server_id=S";
  if (ContainsNoCase(location, game_list)) {
    const std::string k = engine::TextBetween(location, 1, "server_id=S", 11, "&", 0);
    browser.Navigate(DockLoginPage(k));
  }
}

void FinishBrowserLogin(WebLoginState& state, LoginBrowser& browser, const FinishContext& context) {
  // Reading the page waits for the browser: a download that completes meanwhile must not
  // start a second game entry.
  if (state.login_done || state.finishing) return;
  const FinishingScope finishing(state);
  GamePageDocument document;
  if (!context.read_document || !context.read_document(browser, document)) document = {};
  if (state.login_done) return;
  if (document.body_html.find("&port=") == std::string::npos) {
    state.noted_game_url.clear();
    return;
  }
  std::shared_ptr<session::GameSession> record = session::MakeBlankSession();
  if (!session::ParseGamePage(*record, document.body_html)) return;
  state.login_done = true;
  session::ReadAuthCookies(*record, document.cookie);
  session::AccountRecord& account = record->account;
  account.ServerURL = document.domain;
  account.UserID = record->login_params.player_name;
  account.ServerID = record->connection.server_name;
  if (context.show_ids) context.show_ids(account.UserID, account.ServerID);
  browser.Stop();
  for (LoginBrowser* b : {context.first, context.second}) {
    if (b && b->IsShown()) SendToBlankPicture(*b);
  }
  if (context.enter_game) context.enter_game(*record);
}

}  // namespace login
