#pragma once

#include <memory>

#include "link/game_link.h"
#include "platform/clock.h"
#include "session/game_session.h"

namespace session {

// Logs in again after a lost game link, without the portal: the game page with
// the stored cookies, connect, game login, reset and load. Runs only in state 4
// (false at once otherwise). A failed try leaves state 4, so that the next try of
// the reconnect timer or the button runs again.
bool Relogin(const std::shared_ptr<GameSession>& session);

// Relogin unless one is already running (then false at once); "重新登录" is
// disabled meanwhile. With automatic reconnect on, a try that ends still lost
// because the link was lost inside it is followed as after any loss (3 s later
// below one minute); any other failed try arms the reconnect timer when it is
// not armed yet.
bool RunRelogin(const std::shared_ptr<GameSession>& session);

// A link of the session closed (installed with the link-closed handler): a lost
// game link means state 4, its log lines, "重新登录" enabled and, with automatic
// reconnect on, a relogin after 3 s or through the reconnect timer; a lost
// cross-server link ends the cross-server session; the policy link is ignored.
void OnGameSocketClosed(GameSession& session, GameLink& link);

// The tick of the reconnect timer 重连时钟.
void OnReconnectTimer();

// The toolbar's "重新登录": a relogin of the current session.
void OnReloginCommand();

// The reconnect timer's period for a 重连间隔 in minutes: 120 s below one minute, else the
// interval, held to the longest period a timer takes.
int ReconnectPeriodMs(int interval_minutes);

// Arms the reconnect timer with the period of the session's 重连间隔.
void ArmReconnectTimer(const GameSession& session);

// The connection-loss handling of the running program: installs the link-closed
// handler and owns the reconnect timer 重连时钟 (off until a loss arms it), both
// removed again when it ends. The start-up keeps one for the whole run.
class ScopedConnectionHandling {
 public:
  ScopedConnectionHandling();
  ~ScopedConnectionHandling();
  ScopedConnectionHandling(const ScopedConnectionHandling&) = delete;
  ScopedConnectionHandling& operator=(const ScopedConnectionHandling&) = delete;

  platform::ProgramTimer& reconnect_timer() { return timer_; }

 private:
  platform::ProgramTimer timer_;
  ScopedConnectionHandling* previous_ = nullptr;
};

// The reconnect timer of the installed handling; null when none is installed.
platform::ProgramTimer* ReconnectTimer();

}  // namespace session
