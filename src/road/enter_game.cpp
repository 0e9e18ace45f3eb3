/*
 * Gets from stored login data into the game. QuickLogin fetches the game page with a cookie built
 * from the stored account values and calls EnterGame when the page parses. When the page does not
 * parse, it drops the cookie, and an expiry page also clears the stored time. EnterGame makes a
 * copy of the login record the current session, then runs reset, connect, game login and initial
 * load. It stops at the first failure, logging it.
 */
#include "road/enter_game.h"

#include <filesystem>
#include <memory>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "link/definition_loader.h"
#include "platform/ini_file.h"
#include "platform/outside_names.h"
#include "platform/services.h"
#include "road/connection.h"
#include "road/current_session.h"
#include "road/game_login.h"
#include "road/initial_load.h"
#include "road/login_reset.h"
#include "web/game_page.h"
#include "web/web_request.h"
#include "web/web_text.h"

namespace session {

namespace {

constexpr std::string_view kExpiredPage = "您的登录信息无效或者已过期";
constexpr int kPassCountdownSeconds = 180;

}  // namespace

std::string BuildAuthCookie(GameSession& login_record) {
  AccountRecord& a = login_record.account;
  if (a.Cookies.empty() && !a.Code.empty() && !a.Time.empty() && !a.UserID.empty()) {
    a.Cookies = "_viz_auth_keep_=1; _viz_auth_user_=" + a.UserID + "; _viz_auth_time_=" + a.Time +
                "; _viz_auth_fcm_=0; _viz_auth_code_=" + a.Code + ";";
  }
  return a.Cookies;
}

void QuickLogin(GameSession& login_record, bool& expired) {
  AccountRecord& a = login_record.account;
  BuildAuthCookie(login_record);
  std::string cookies;
  const std::vector<uint8_t> body =
      WebRequest("http://" + a.ServerURL, "GET", {}, {}, 0, a.Cookies, &cookies);
  const std::string page = Utf8ToAnsi(body);
  // Cookies the server returned are read before the page is examined, even when the page turns out
  // to be a failure.
  if (!cookies.empty()) ReadAuthCookies(login_record, cookies);
  if (ParseGamePage(login_record, page)) {
    EnterGame(login_record);
    return;
  }
  // Any failure drops the held cookie so BuildAuthCookie rebuilds it. On expiry Time is cleared
  // below as well, so no cookie can be built until a new time is stored.
  a.Cookies.clear();
  if (page.find(kExpiredPage) == std::string::npos) {
    app::LogLine(login_record, "[错误]", "登录失败");
    return;
  }
  app::LogLine(login_record, "[错误]", "登录信息无效或者已过期");
  a.Time.clear();
  const std::string section = "_" + a.zone_id + "." + a.web_account;
  // An empty web_account skips the file write without a log line. A section name that fails the
  // check leaves user.ini untouched.
  if (!a.web_account.empty() && !platform::IsSafeIniName(section)) {
    app::LogLine(login_record, "[错误]", "账号名不能用于记录名，登录时间未清除");
  } else if (!a.web_account.empty()) {
    // user.ini holds the web passwords: it stays readable by the user only.
    platform::IniWrite(app::Program().globals.user_ini_path, section, "Time", "",
                       std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // expired is set in all three expiry branches, so the caller falls back even when user.ini was
  // not written.
  expired = true;
}

void EnterGame(GameSession& login_record) {
  platform::Ui().HideGameLoginWindow();
  protocol::LoadProtocolDefinition(login_record, login_record.login_params.ver,
                                   login_record.login_params.ver2);
  // This routine runs across waits: it keeps its own reference to the new session.
  std::shared_ptr<GameSession> s = CopySession(login_record);
  ReplaceCurrentSession(s);
  app::LogLine(*s, "[系统]", "开始进入游戏");
  ResetSessionForLogin(*s, false);
  // A failed connect sets state 0 here. A failed game login returns with whatever state
  // LoginGameServer left.
  if (!ConnectGameServer(s)) {
    s->state = 0;
    app::LogLine(*s, "[系统]", "连接游戏服务器失败");
    return;
  }
  if (!LoginGameServer(*s)) {
    app::LogLine(*s, "[系统]", "登陆游戏失败");
    return;
  }
  EnterGameAndLoad(*s, false);
  app::LogLine(*s, "[系统]", "读入数据完成");
  // The countdown is set only after the initial load has returned, so it never starts for a failed
  // entry.
  s->timers.pass_countdown = kPassCountdownSeconds;
  platform::Ui().CloseGameLoginWindow();
}

}  // namespace session
