#pragma once

#include <functional>
#include <memory>
#include <string>

#include "session/game_session.h"

namespace login {

// What the web-login watchers need of one embedded browser.
class LoginBrowser {
 public:
  virtual ~LoginBrowser() = default;
  virtual void Navigate(const std::string& address) = 0;
  virtual void Stop() = 0;
  // The address of the whole page (a frame's navigation does not change it).
  virtual std::string LocationUrl() const = 0;
  virtual bool IsShown() const = 0;
};

// The page as the finishing step reads it: body HTML, the document's cookie and domain.
struct GamePageDocument {
  std::string body_html;
  std::string cookie;
  std::string domain;
};

// The two browsers' shared state: the last caught game-page address, whether a browser
// has been sent to it since it was caught, whether a browser login was handed to the game
// entry, and whether a finishing attempt is under way.
struct WebLoginState {
  std::string noted_game_url;
  bool noted_url_opened = false;
  bool login_done = false;
  bool finishing = false;
};

// Before a navigation (a frame's too) of `browser` to `address`, with the form text it
// posts (empty when none). `whole_page`: the navigation is the whole page's, so it already
// loads the address into the whole browser and a catch does not start it again.
void WatchBrowserNavigation(WebLoginState& state, LoginBrowser& browser, const std::string& address,
                            const std::string& posted, bool whole_page);

// Fetches an address once and drops the answer.
using PlainFetch = std::function<void(const std::string& address)>;

// After a navigation (a frame's too) of `browser` to `address`.
void WatchLoginBrowserUrl(WebLoginState& state, LoginBrowser& browser, const std::string& address,
                          const PlainFetch& fetch);

// Everything the finishing step works with besides the state.
struct FinishContext {
  LoginBrowser* first = nullptr;
  LoginBrowser* second = nullptr;
  // Reads the page of a browser; false when no document could be reached.
  std::function<bool(LoginBrowser&, GamePageDocument&)> read_document;
  // Shows UserID and ServerID of a finished login.
  std::function<void(const std::string& user_id, const std::string& server_id)> show_ids;
  // The game entry with the filled login record.
  std::function<void(session::GameSession&)> enter_game;
};

// A browser finished a download.
void OnBrowserDownloadComplete(WebLoginState& state, LoginBrowser& browser,
                               const FinishContext& context);

// Reads the page of `browser` and, when it is the game page, hands a fresh login record to
// the game entry. Only one attempt runs at a time.
void FinishBrowserLogin(WebLoginState& state, LoginBrowser& browser, const FinishContext& context);

}  // namespace login
