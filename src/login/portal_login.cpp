/*
 * Logs a game account in by one of two roads: a quick login with the stored game values when they
 * are recent and complete, or the portal's two server.ini scripts run through the URL chain. The
 * first script only leaves cookies in the shared store. The second must end on the game page,
 * which is parsed, completed with the game server's stored cookies and handed to the game entry. A
 * script that ends on an address is opened in the login browser instead.
 */
#include "login/portal_login.h"

#include <charconv>
#include <string>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "login/captcha.h"
#include "login/script_variables.h"
#include "login/stored_cookie.h"
#include "login/url_chain.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "road/enter_game.h"
#include "web/game_page.h"

namespace login {

namespace {

// Larger than GetStoredCookie's default of 512; past this size the whole cookie text comes back
// empty.
constexpr std::size_t kGameCookieBuffer = 2048;

// The leading decimal number of a text (an optional sign, then digits), 0 when none.
int64_t LeadingNumber(std::string_view text) {
  int64_t value = 0;
  // from_chars accepts a leading '-' but not '+', so a plus is skipped here; empty or digitless
  // text fails and gives 0.
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  return error == std::errc() ? value : 0;
}

bool StoredLoginIsFresh(const session::AccountRecord& a) {
  // Example: Time "1000" and a clock at 44000 give an age of 43000, within kQuickLoginSeconds. An
  // unreadable Time counts as 0 and so as very old; a Time ahead of the clock gives a negative age
  // and passes.
  const int64_t age = platform::CurrentClock().UnixSeconds() - LeadingNumber(a.Time);
  return age <= kQuickLoginSeconds && !a.ServerURL.empty() && !a.Time.empty() &&
         !a.Cookies.empty() && !a.UserID.empty();
}

}  // namespace

void PortalLogin(session::GameSession& record, bool full_login, bool& login_values) {
  session::AccountRecord& a = record.account;
  session::BuildAuthCookie(record);
  if (!full_login && StoredLoginIsFresh(a)) {
    bool expired = false;
    session::QuickLogin(record, expired);
    if (expired) login_values = true;
    return;
  }
  if (a.portal.empty() || a.web_account.empty() || a.web_password.empty() || a.zone_id.empty()) {
    app::LogLine(record, "[错误]", "帐号信息，无法帐号");
    return;
  }
  const platform::IniDocument servers =
      platform::IniDocument::Load(app::Program().globals.server_ini_path);
  std::string first = ExpandScriptVariables(record, servers.Read(a.portal, "serverurl"));
  if (first.empty()) {
    app::LogLine(record, "[错误]", "帐号登录失败");
    return;
  }
  // The captcha step runs only when the check key is exactly "true" and the script holds the
  // [check] marker; its result replaces the script.
  if (servers.Read(a.portal, "check") == "true" && first.find("[check]") != std::string::npos) {
    first = RunCaptchaStep(servers.Read(a.portal, "checkimg"),
                           servers.Read(a.portal, "checkimgReferer"), std::move(first));
  }
  // Only logs the web account in: its cookies reach the next script through the store.
  std::string response_cookies;
  RunUrlChain(first, false, &response_cookies);

  const std::string second = ExpandScriptVariables(record, servers.Read(a.portal, "getapiurl"));
  if (second.empty()) {
    app::LogLine(record, "[错误]", "帐号登录失败");
    return;
  }
  const std::string result = RunUrlChain(second, false, &response_cookies);
  if (result.empty()) {
    app::LogLine(record, "[错误]", "登录失败");
    return;
  }
  // RunUrlChain returns a step's own text instead of the page when the last answer lacks
  // "&player_name=", so an address here is a page for the browser, and login_values stays false.
  if (result.starts_with("http://")) {
    // The address may carry the portal's ticket: it stays out of the log.
    if (!platform::Ui().OpenInLoginBrowser(result)) {
      app::LogLine(record, "[错误]", "网页登录的浏览器不可用，无法打开平台的登录网页");
    }
    return;
  }
  if (!session::ParseGamePage(record, result)) {
    app::LogLine(record, "[错误]", "登录失败");
    return;
  }
  session::ReadAuthCookies(record,
                           GetStoredCookie("http://" + a.ServerURL + "/", {}, kGameCookieBuffer));
  a.UserID = a.player_name;
  a.ServerID = a.server_name;
  login_values = true;
  session::EnterGame(record);
}

}  // namespace login
