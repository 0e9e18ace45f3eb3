#include "link/keep_alive.h"

#include <random>

#include "link/send_and_wait.h"
#include "platform/services.h"

namespace protocol {

namespace {

constexpr const char* kKeepAliveActions[10] = {
    "Get_Role_info", "Get_Roles_info", "Get_Role_infos",  "Get_Huoban_list", "Get_Huoban_info",
    "Get_Good_info", "Get_Good_list",  "Get_Zhanli_list", "Get_Zhanli_info", "Get_Zhangong_info",
};

int64_t NowSeconds() {
  const int64_t now = platform::CurrentClock().UnixSeconds();
  return now > 0 ? now : 0;
}

}  // namespace

const char* const* KeepAliveActions() { return kKeepAliveActions; }

std::string UnixSecondsNow() { return std::to_string(NowSeconds()); }

int SendKeepAlive(session::GameSession& session) {
  const int64_t now = NowSeconds();
  if (now - session.timers.last_keepalive < 10) return 0;
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 9);
  session.timers.last_keepalive = static_cast<int32_t>(now);
  // None of these is a Player action: the frame goes out with action id 0 and no
  // answer comes, so the wait runs its full 5 s.
  return SendRequestAndWait(session, "Player", kKeepAliveActions[pick(random)], "{}");
}

void ResyncServerClock(session::GameSession& session) {
  const int64_t now = NowSeconds();
  if (now > 0)
    session.timers.server_clock = static_cast<int32_t>(now + session.timers.clock_offset);
}

}  // namespace protocol
