#include "road/relogin.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "link/link_loss.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "road/connection.h"
#include "road/cross_link.h"
#include "road/current_session.h"
#include "road/game_login.h"
#include "road/initial_load.h"
#include "road/login_reset.h"
#include "session/settings_access.h"
#include "web/game_page.h"
#include "web/web_request.h"
#include "web/web_text.h"

namespace session {

namespace {

constexpr std::string_view kExpiredPage = "您的登录信息无效或者已过期";
constexpr int kReloginDelayMs = 3000;
constexpr int kRetryPeriodMs = 120000;
constexpr int64_t kMinuteMs = 60000;

ScopedConnectionHandling*& Installed() {
  static ScopedConnectionHandling* installed = nullptr;
  return installed;
}

// Only one relogin at a time, whoever starts it.
bool& ReloginRunning() {
  static bool running = false;
  return running;
}

// A game link lost while a relogin ran (the guard held its own try back).
bool& LostDuringRelogin() {
  static bool lost = false;
  return lost;
}

bool InGame(const GameSession& s) { return s.state == 2 || s.state == 3; }

bool AutoReconnect(const GameSession& s) { return SettingBool(s.settings, "自动重连"); }

// The last request for the log; a login's parameters carry the login ticket and
// stay out of it.
std::string LastRequestForLog(const std::string& last_request) {
  for (std::string_view secret : {"Player<->Login:", "Player<->Cross_login:"}) {
    if (last_request.starts_with(secret)) return std::string(secret.substr(0, secret.size() - 1));
  }
  return last_request;
}

void OnGameLinkLost(const std::shared_ptr<GameSession>& s) {
  const ConnectionRecord& c = s->connection;
  protocol::MarkGameLinkLost(*s);
  app::LogLine(*s, "[错误]", std::string("掉线了,") + (s->run_state.in_town ? "真" : "假"));
  app::LogLine(*s, "[调试]", LastRequestForLog(c.last_request));
  // While a relogin runs the button stays disabled; the relogin enables it again.
  if (!ReloginRunning()) platform::Ui().SetReloginEnabled(true);

  if (!AutoReconnect(*s)) return;
  if (SettingInt(s->settings, "重连间隔") >= 1) {
    ArmReconnectTimer(*s);
    return;
  }
  // No relogin inside a running one: its end starts the next try as this loss would.
  if (ReloginRunning()) {
    LostDuringRelogin() = true;
    return;
  }
  platform::WaitPumpingEvents(kReloginDelayMs);
  if (!IsCurrentSession(*s)) return;
  RunRelogin(s);
}

bool LogReloginFailure(GameSession& s, std::string_view text) {
  app::LogLine(s, "[错误]", text);
  return false;
}

}  // namespace

int ReconnectPeriodMs(int interval_minutes) {
  if (interval_minutes <= 0) return kRetryPeriodMs;
  // Past about 24 days the product leaves int: the longest period a timer holds.
  const int64_t period = int64_t{interval_minutes} * kMinuteMs;
  return static_cast<int>(std::min<int64_t>(period, std::numeric_limits<int>::max()));
}

void ArmReconnectTimer(const GameSession& session) {
  platform::ProgramTimer* timer = ReconnectTimer();
  if (!timer) return;
  timer->SetPeriod(ReconnectPeriodMs(SettingInt(session.settings, "重连间隔")));
}

bool Relogin(const std::shared_ptr<GameSession>& session) {
  GameSession& s = *session;
  if (s.state != 4) return false;
  AccountRecord& a = s.account;

  std::string cookies;
  const std::vector<uint8_t> body = WebRequest(a.ServerURL, "GET", {}, {}, 0, a.Cookies, &cookies);
  // A new game entry may have replaced this session while the page was on its way.
  if (!IsCurrentSession(s)) return false;
  const std::string page = Utf8ToAnsi(body);
  if (!cookies.empty()) ReadAuthCookies(s, cookies);
  if (!ParseGamePage(s, page)) {
    a.Time.clear();
    return LogReloginFailure(s, page.find(kExpiredPage) != std::string::npos
                                    ? "登录信息无效或者已过期"
                                    : "重新登录失败,未获得信息");
  }

  platform::PumpEventsOnce();
  if (!ConnectGameServer(session)) return LogReloginFailure(s, "重新登录失败,连接服务器失败");
  platform::PumpEventsOnce();
  if (!LoginGameServer(s)) {
    // Still lost, not logged out, so that the reconnect goes on trying; the half-open
    // link is dropped quietly, its late close no second loss.
    if (IsCurrentSession(s)) {
      s.state = 4;
      RetireLink(s.connection.game_link);
    }
    return LogReloginFailure(s, "重新登录失败,未成功游戏");
  }
  if (!IsCurrentSession(s)) return false;
  ResetSessionForLogin(s, true);
  platform::PumpEventsOnce();
  EnterGameAndLoad(s, true);
  app::LogLine(s, "[系统]", "重新登录完成");
  return true;
}

bool RunRelogin(const std::shared_ptr<GameSession>& session) {
  if (ReloginRunning()) return false;
  for (;;) {
    ReloginRunning() = true;
    LostDuringRelogin() = false;
    platform::Ui().SetReloginEnabled(false);
    const bool ok = Relogin(session);
    ReloginRunning() = false;
    platform::Ui().SetReloginEnabled(true);
    if (InGame(*session) || !IsCurrentSession(*session) || !AutoReconnect(*session)) return ok;
    // The link was lost inside this relogin: the next try comes as after any loss, after 3 s
    // below one minute (a longer interval has armed the timer already).
    if (LostDuringRelogin() && session->state == 4 &&
        SettingInt(session->settings, "重连间隔") < 1) {
      platform::WaitPumpingEvents(kReloginDelayMs);
      if (session->state == 4 && IsCurrentSession(*session) && !ReloginRunning() &&
          AutoReconnect(*session)) {
        continue;
      }
      return ok;
    }
    platform::ProgramTimer* timer = ReconnectTimer();
    if (timer && !timer->IsActive()) ArmReconnectTimer(*session);
    return ok;
  }
}

void OnGameSocketClosed(GameSession& session, GameLink& link) {
  switch (link.kind) {
    case LinkKind::Cross:
      MarkCrossLinkLost(session);
      app::LogLine(session, "[调试]", "跨服连接断开");
      return;
    case LinkKind::Policy:
      return;
    case LinkKind::Game:
      break;
  }
  // The handling waits and may log in again: it holds the session and this link
  // (which a relogin replaces) for that long.
  std::shared_ptr<GameSession> owner = link.session.lock();
  if (owner.get() != &session) return;
  std::shared_ptr<GameLink> keep = session.connection.game_link;
  if (keep.get() != &link) keep.reset();
  OnGameLinkLost(owner);
  ReleaseLater(std::move(keep));
}

void OnReconnectTimer() {
  platform::ProgramTimer* timer = ReconnectTimer();
  if (timer) timer->SetPeriod(0);
  if (!app::HasProgram()) return;
  std::shared_ptr<GameSession> s = app::Program().session;
  if (!s) return;
  // A relogin already running re-arms the timer itself when it fails.
  if (ReloginRunning()) return;
  RunRelogin(s);
}

void OnReloginCommand() {
  if (!app::HasProgram()) return;
  std::shared_ptr<GameSession> s = app::Program().session;
  if (s) RunRelogin(s);
}

platform::ProgramTimer* ReconnectTimer() {
  return Installed() ? &Installed()->reconnect_timer() : nullptr;
}

ScopedConnectionHandling::ScopedConnectionHandling()
    : timer_(platform::CurrentClock(), [] { OnReconnectTimer(); }), previous_(Installed()) {
  Installed() = this;
  protocol::SetLinkClosedHandler(OnGameSocketClosed);
}

ScopedConnectionHandling::~ScopedConnectionHandling() {
  timer_.Stop();
  Installed() = previous_;
  if (!previous_) protocol::SetLinkClosedHandler(nullptr);
}

}  // namespace session
