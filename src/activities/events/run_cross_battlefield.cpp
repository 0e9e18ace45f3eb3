#include "activities/events/run_cross_battlefield.h"

#include <string>

#include "activities/events/event_frame.h"
#include "activities/events/ice_fire_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "link/keep_alive.h"
#include "road/connection.h"
#include "road/cross_link.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[跨服战场]";
constexpr int kKind = 9;
constexpr int kMatchWaits = 610;
constexpr int kMatchWaitMs = 1000;
constexpr int kResultCounts = 12000;
constexpr int kDownStepMs = 100;
constexpr int kAliveSteps = 16;
constexpr int kAliveStepMs = 1000;

void Log(const session::GameSession& s, const std::string& text) { app::LogLine(s, kTag, text); }

bool CrossDown(const session::GameSession& s) { return s.cross_state == 0 || s.cross_state == 4; }
bool CrossLost(const session::GameSession& s) { return s.cross_state == 4; }

enum class Turn { kAgain, kEnd };

enum class SignUpEnd { kMatched, kTimedOut, kFailed };

// Signs up and waits for the match.
SignUpEnd SignUp(session::GameSession& s) {
  const session::IceFireBlock& f = s.events.ice_fire;
  Log(s, "报名匹配");
  s.responses.answered = 0;
  RequestIceFireJoin(s);
  if (!CanGoOn(s)) return SignUpEnd::kFailed;
  if (s.responses.answered == 0) {
    Log(s, "报名失败，无法参加");
    return SignUpEnd::kFailed;
  }
  if (s.responses.result == 0) {
    Log(s, "无法匹配，上次消极怠慢");
    return SignUpEnd::kFailed;
  }
  for (int i = 0; i < kMatchWaits && f.match_ok == 0; ++i) {
    if (!WaitStep(s, kMatchWaitMs)) return SignUpEnd::kFailed;
  }
  if (f.match_ok != 0) return SignUpEnd::kMatched;
  Log(s, "匹配超时");
  return SignUpEnd::kTimedOut;
}

// Until the result, a lost cross link or the count's end: in 1-s steps while the
// player is in play, in 100-ms steps while down. False when the session cannot go on.
bool WaitForResult(session::GameSession& s) {
  const session::IceFireBlock& f = s.events.ice_fire;
  int count = 0;
  while (count < kResultCounts && f.win_team == -1 && !CrossLost(s)) {
    if (!WaitStep(s, kDownStepMs)) return false;
    for (int i = 0; i < kAliveSteps && f.revival_cd == 0 && !CrossLost(s); ++i) {
      if (!WaitStep(s, kAliveStepMs)) return false;
      ++count;
    }
    ++count;
  }
  return true;
}

Turn PlayRound(const std::shared_ptr<session::GameSession>& held) {
  session::GameSession& s = *held;
  session::IceFireBlock& f = s.events.ice_fire;
  if (CrossDown(s)) {
    session::EnsureCrossServerLink(held, kKind);
    if (!CanGoOn(s)) return Turn::kEnd;
    if (CrossDown(s)) {
      Log(s, "跨服登录失败");
      return Turn::kEnd;
    }
  }
  RequestIceFireInfo(s);
  if (!CanGoOn(s)) return Turn::kEnd;
  if (f.match_ok == 0) {
    const SignUpEnd signed_up = SignUp(s);
    if (signed_up == SignUpEnd::kFailed) return Turn::kEnd;
    if (signed_up == SignUpEnd::kTimedOut) return Turn::kAgain;
  }
  s.responses.answered = 0;
  s.responses.result = 0;
  Log(s, "进入战场");
  RequestIceFireEnterRoom(s);
  if (!CanGoOn(s)) return Turn::kEnd;
  if (s.responses.answered == 0) {
    Log(s, "进入战场失败，无法继续");
    return Turn::kEnd;
  }
  if (s.responses.result == 0) {
    Log(s, "进入战场失败");
    return Turn::kAgain;
  }
  f.start_x = s.player.at_x;
  f.start_y = s.player.at_y;
  f.pos_x = f.start_x;
  f.pos_y = f.start_y;
  Log(s, "start_x=" + std::to_string(f.start_x) + ",start_y=" + std::to_string(f.start_y));
  engine::RequestTownGetPlayers(s, true);
  if (!CanGoOn(s)) return Turn::kEnd;
  protocol::ResyncServerClock(s);
  f.win_team = -1;
  if (!WaitForResult(s)) return Turn::kEnd;
  RequestIceFireLeaveRoom(s);
  if (!CanGoOn(s)) return Turn::kEnd;
  RequestIceFireClosePanel(s);
  if (!CanGoOn(s)) return Turn::kEnd;
  f.match_ok = 0;
  return Turn::kAgain;
}

}  // namespace

void RunCrossBattlefield(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::IceFireBlock& f = s.events.ice_fire;
  // No test of the session's state, as the pass never calls it.
  if (!engine::FeatureUnlocked(s, "跨服战场")) return;
  if (!session::SettingBool(s.settings, "自动跨服战场")) return;
  if (f.window != 0) return;
  if (!TakeEventWindow(s, f.window, kKind)) return;
  // Logged in late by the server: closed and opened afresh.
  if (s.cross_state == 3) {
    session::RetireLink(s.connection.cross_link);
    s.cross_state = 0;
  }
  // The event's end comes on the game link: without it, or past the window, nothing
  // else would end the loop.
  const EventWindowWatch window(kKind);
  while (f.window == 0 && CanGoOn(s) && window.Open(s, f.window)) {
    if (PlayRound(held) == Turn::kEnd) return;
  }
}

}  // namespace events
