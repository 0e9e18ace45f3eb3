#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"

// The peak duel as the fake game server plays it, for the tests of the routine and of
// the passes and waits it runs in.
namespace activities::testing {

// Bracket places are held by players whose ids lie above 2^53, two apart: as doubles
// some of them are equal, as the 64-bit ids they are each their own.
inline constexpr int64_t kFirstPid = 9007199254741001;
inline int64_t PidAt(int position) { return kFirstPid + 2 * position; }
inline std::string NickAt(int position) { return "侠客" + std::to_string(position); }

inline constexpr int kCrossSid = 66;

// A finished (or unfought) duel of "res".
struct Duel {
  int index1 = 0;
  int index2 = 0;
  int duel1 = -1;
  int duel2 = -1;
  int duel3 = -1;
  int report = 0;
};

// What Peak_duel.Get_info tells: `players` places, those in `held` with a player
// (bracket index = position unless `index_at` says otherwise), `results` entries of
// "res", unfought unless `fought` gives them.
struct Bracket {
  int state = 0;
  int players = 64;
  std::vector<int> held;
  std::map<int, int> index_at;
  int results = 0;
  std::map<int, Duel> fought;
};

inline std::string GetInfo(const Bracket& b) {
  std::string players;
  for (int p = 0; p < b.players; ++p) {
    const bool held = std::find(b.held.begin(), b.held.end(), p) != b.held.end();
    const int index = b.index_at.count(p) ? b.index_at.at(p) : p;
    players += std::string(p ? "," : "") + "{'pid':" + std::to_string(held ? PidAt(p) : 0) +
               ",'index':" + std::to_string(index) + ",'nickname':'" +
               (held ? NickAt(p) : std::string()) + "'}";
  }
  std::string res;
  for (int i = 0; i < b.results; ++i) {
    const Duel d = b.fought.count(i) ? b.fought.at(i) : Duel{2 * i, 2 * i + 1};
    res += std::string(i ? "," : "") + "{'index1':" + std::to_string(d.index1) +
           ",'index2':" + std::to_string(d.index2) + ",'duel1':" + std::to_string(d.duel1) +
           ",'duel2':" + std::to_string(d.duel2) + ",'duel3':" + std::to_string(d.duel3) +
           ",'duel_report_id1':" + std::to_string(d.report) + "}";
  }
  return "{'state':" + std::to_string(b.state) + ",'players':[" + players + "],'res':[" + res +
         "]}";
}

// The bets already placed: round `backed_round` holds `backed`, the others none.
inline std::string Supports(int backed_round = 0, int backed = -1) {
  std::string text = "{";
  for (int r = 1; r <= 6; ++r) {
    text += std::string(r > 1 ? "," : "") + "'round" + std::to_string(r) +
            "':" + std::to_string(r == backed_round ? backed : -1);
  }
  return text + "}";
}

// A player's formation: role 1 with `power` on position 0 (and as assist 1 too when
// `twice`), role 3 with `unplaced` on no position.
struct Formation {
  int power = 100;
  bool twice = false;
  int unplaced = 0;
};

inline std::string OtherPlayerInfo(int64_t pid, const Formation& f) {
  std::string text = "{'pid':" + std::to_string(pid) + ",'nickname':'对手','level':60";
  for (int i = 0; i < 9; ++i) {
    text += ",'pos" + std::to_string(i) + "_role':" + (i == 0 ? "1" : "0");
  }
  text += std::string(",'assist1':") + (f.twice ? "1" : "0") + ",'assist2':0,'assist3':0";
  text += ",'roles':[{'role_id':1,'level':60,'fight_num':" + std::to_string(f.power) +
          "},{'role_id':3,'level':60,'fight_num':" + std::to_string(f.unplaced) + "}]}";
  return text;
}

// The peak duel of `variant` started, the feature unlocked and switched on.
inline void ArmPeakDuel(ActivityFixture& a, int variant = 4) {
  a.SetFeature("巅峰对决", 30);
  a.Setting("自动跨服巅峰", true);
  a.S().events.peak_duel.variant = variant;
  a.S().events.peak_duel.window = 0;
}

// The event's server on whichever link asks: the bracket, the bets (none: unanswered),
// each player's formation (by position; the default one for the others).
inline void PlayPeakDuel(ActivityFixture& a, const Bracket& bracket,
                         const std::string& supports = Supports(),
                         std::map<int, Formation> formations = {}) {
  testing_support::FakeGameServer& g = a.f.game;
  g.Reply("Peak_duel.Get_info", "Peak_duel.Get_info", GetInfo(bracket));
  if (!supports.empty()) g.Reply("Peak_duel.My_supports", "Peak_duel.My_supports", supports);
  g.Reply("Peak_duel.Support", "Peak_duel.Support", "{}");
  g.On("Role.Get_other_player_info", [formations](testing_support::FakeGameServer& server,
                                                  const testing_support::ReceivedRequest& r) {
    const int64_t pid = protocol::JsonMemberInt64(r.fields, "pid");
    const int position = static_cast<int>((pid - kFirstPid) / 2);
    const Formation f = formations.count(position) ? formations.at(position) : Formation{};
    server.SendToClient(r.client,
                        server.Frame("Role.Get_other_player_info", OtherPlayerInfo(pid, f)));
  });
}

// The cross-server ticket and login, for a cross-server event.
inline void PlayCrossLogin(ActivityFixture& a) {
  a.f.game.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
                 "{'activities':[{'sid':55,'index':9},{'sid':" + std::to_string(kCrossSid) +
                     ",'index':7},{'sid':" + std::to_string(kCrossSid) + ",'index':8}]}");
  a.f.game.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
                 "{'info':'票据','time':'1700000200','hash':'秘密h'}");
  a.f.game.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
}

}  // namespace activities::testing
