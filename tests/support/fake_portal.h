#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/fake_web_server.h"

namespace testing_support {

// A game portal on the web double, for the portal login's scripts:
// - /captcha.png: a new code with every fetch, shown as a PNG whose width in pixels is the
//   code (a user reads it off the picture); `corrupt_captcha` sends bytes no decoder takes;
// - POST /login: checks the web account (percent-encoded UTF-8), the MD5 of the password's
//   GBK bytes and, when `require_captcha`, the code of the last picture; a good login sets
//   the cookie "portal_auth" that every page below requires;
// - /enter?zone=…: the game page (`game_page`), with the game's "_viz_auth_*" cookies;
// - /frame?zone=…: a page whose iframe leads to /enter;
// - /servers?zone=…: a GBK page whose link to /enter stands beside Chinese text;
// - /handover?zone=…: a page without a game page, so that its address is the result;
// - /game.php: the game page again for a stored login holding the current auth code,
//   otherwise the expired-login page.
class FakePortal {
 public:
  FakePortal(FakeWebServer& web, std::string game_page);

  // The portal's root, "http://127.0.0.1:<port>".
  std::string Root() const { return web_.Url(""); }

  std::string web_account = "一号玩家";
  std::string web_password = "密码pw";
  std::string game_page;
  bool require_captcha = true;
  bool corrupt_captcha = false;
  bool expire_logins = false;
  std::string auth_code = "c0de9";
  std::string issued_time;  // "_viz_auth_time_" of the last game page from /enter

  int captcha_fetches = 0;
  std::string captcha_code;  // of the last picture, empty before the first
  int logins_refused = 0;
  int logins_accepted = 0;

 private:
  bool LoggedIn(const WebRequestRecord& request) const;
  WebAnswer Refused() const;

  FakeWebServer& web_;
  std::string session_token_;
};

// The portals' login scripts for a portal at `root`, one section per feature (a fixture
// server.ini): 验证码平台 (a captcha in a post: step), 区号平台 ([qu:list]), 提取平台 (a value
// extracted from one page leads to the next), GBK平台 (extraction from a GBK page) and
// 转交平台 (the last step ends on an address: the browser takes over). Written GBK, CR LF,
// with the serverlist.ini that gives zone 3 of 区号平台 the id 10005.
void WritePortalScripts(const std::filesystem::path& server_ini,
                        const std::filesystem::path& serverlist_ini, const std::string& root);

// The percent-encoding a portal receives for the web account: letters and digits stay, every
// other byte of its UTF-8 becomes %XX.
std::string PercentEncodedUtf8(const std::string& text);

}  // namespace testing_support
