// The battle runner and the Battle switch, against the fake game server through
// the router, on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/battle_queue.h"
#include "engine/battle_runner.h"
#include "handler_test_util.h"
#include "handlers/battle_handlers.h"
#include "handlers/register_handlers.h"
#include "link/game_link.h"
#include "link/router.h"
#include "session/settings_access.h"
#include "support/battle_script.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::LogLines;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The player's own id and a second player's id, as the scripted Start_battle answer lists them.
constexpr int64_t kOwnId = testing_support::kBattleOwnId;
constexpr int64_t kOtherId = testing_support::kBattleOtherId;

using testing_support::kStartBattle;
using testing_support::Round;

// One connected game per test: a session on the fake server with the built-in protocol and core
// handlers loaded, a fixed player, and a battle speed of 2. Tests check loaded and connected
// before using it.
struct BattleGame {
  BattleGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    g.session->player.player_id = kOwnId;
    g.session->player.role_id = 1;
    g.session->timers.server_clock = 1000;
    g.session->timers.last_keepalive = 2'000'000'000;  // no keep-alive in the way
    session::SetSettingInt(g.session->settings, "战斗速度", 2);
    // What the connection handling does when a link closes.
    protocol::SetLinkClosedHandler(
        [](session::GameSession& s, session::GameLink&) { s.state = 4; });
  }
  // Undoes the constructor's global registrations, the link-closed handler and every routed
  // module's response handler, so the next test registers from scratch.
  ~BattleGame() {
    protocol::SetLinkClosedHandler(nullptr);
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }

  // Collects, in arrival order, the requests the fake server received under one key such as
  // "Battle.Next_round".
  std::vector<const ReceivedRequest*> Requests(const std::string& key) const {
    std::vector<const ReceivedRequest*> found;
    for (const ReceivedRequest& r : g.server.requests()) {
      if (r.Key() == key) found.push_back(&r);
    }
    return found;
  }

  ConnectedGame g;
  bool loaded = false;
};

TEST(RunBattle, FightsAWholeBattleThroughTheRouter) {
  BattleGame b;
  ASSERT_TRUE(b.loaded && b.g.connected);
  FakeGameServer& server = b.g.server;
  session::GameSession& s = *b.g.session;
  // Start_battle gets the scripted answer. Start_ready gets two pushed readiness answers, which
  // between them clear both entries of the ready list.
  server.Reply("Battle.Start_battle", "Battle.Start_battle", kStartBattle);
  server.On("Battle.Start_ready", [](FakeGameServer& f, const ReceivedRequest&) {
    f.Push("Battle.Start_ready", "{'ready_pid':123456789012}");
    f.Push("Battle.Start_ready", "{'ready_pid':4242}");
  });
  std::vector<int64_t> round_times;
  std::vector<int> in_battle;
  // Records when each round request arrives and whether the session then counted as in battle, for
  // the pause and flag checks below.
  server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    round_times.push_back(b.g.Now());
    in_battle.push_back(s.run_state.in_battle);
    const int n = static_cast<int>(round_times.size());
    // Three results, none, then the attackers win.
    f.Push("Battle.Next_round", n == 1 ? Round(0, 0, 3) : n == 2 ? Round(0, 1, 0) : Round(1, 2, 1));
  });

  // Battle type 20 and battle id 7, which the Start_battle request must carry.
  engine::RunBattle(s, 20, 7);

  EXPECT_EQ(
      server.RequestKeys(),
      (std::vector<std::string>{"Battle.Start_battle", "Battle.Start_ready", "Battle.Next_round",
                                "Battle.Next_round", "Battle.Next_round"}));
  const auto start = b.Requests("Battle.Start_battle");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(start[0]->fields, "battle_type"), 20);
  EXPECT_EQ(protocol::JsonMemberInt(start[0]->fields, "battle_id"), 7);
  const auto rounds = b.Requests("Battle.Next_round");
  ASSERT_EQ(rounds.size(), 3u);
  // send_num counts rounds from 0. Position 4 and job index 1 come from the Start_battle answer,
  // on the attacker side.
  for (int i = 0; i < 3; ++i) {
    const protocol::JsonValue& f = rounds[static_cast<size_t>(i)]->fields;
    EXPECT_EQ(protocol::JsonMemberInt(f, "send_num"), i);
    EXPECT_EQ(protocol::JsonMemberInt(f, "use_skill"), -1);
    EXPECT_EQ(protocol::JsonMemberInt(f, "auto_fight"), 1);
    EXPECT_EQ(protocol::JsonMemberInt(f, "is_attacker"), 1);
    EXPECT_EQ(protocol::JsonMemberInt(f, "position"), 4);
    EXPECT_EQ(protocol::JsonMemberInt(f, "job_index"), 1);
  }
  // Speed 2: three results hold the next round back 3,000 ms, none 1,000 ms.
  ASSERT_EQ(round_times.size(), 3u);
  // Each gap also holds the round trip of one request, the same in both.
  const int64_t after_three = round_times[1] - round_times[0];
  const int64_t after_none = round_times[2] - round_times[1];
  EXPECT_GE(after_none, 1000);
  EXPECT_LT(after_none, 1500);
  // Subtracting one gap from the other cancels the round trip: 3,000 − 1,000 = 2,000 ms, give or
  // take 50.
  EXPECT_NEAR(after_three - after_none, 2000, 50);
  EXPECT_EQ(in_battle, (std::vector<int>{1, 1, 1}));
  // The flag was 1 during every round and is cleared once RunBattle returns.
  EXPECT_EQ(s.run_state.in_battle, 0);
  EXPECT_EQ(s.battle.status, 1);
  // The last answer, Round(1, 2, 1), sets status 1 and round 2 + 1 = 3, because the handler stores
  // one more than the round reported.
  EXPECT_EQ(s.battle.now_round, 3);
  EXPECT_TRUE(s.battle.ready_ids.empty());
  const std::vector<std::string> lines = LogLines(b.g.program.ui);
  // Three log lines: the start, the outcome, and a summary of rounds and seconds.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "[战斗]开始");
  EXPECT_EQ(lines[1], "[战斗]战胜了");
  // 1 s before the rounds and at least 4 s between them, on the server clock.
  const int32_t seconds = s.timers.server_clock - s.battle.start_time;
  EXPECT_GE(seconds, 5);
  EXPECT_LE(seconds, 7);
  // The summary quotes the same server-clock difference that the bounds above checked.
  EXPECT_EQ(lines[2], "[战斗]本次战斗共用3回合," + std::to_string(seconds) + "秒");
}

// With both start steps skipped, the first round gets a no-result answer and the second closes
// every client link, so the link-closed handler sets state 4.
TEST(RunBattle, ALinkClosedMidBattleEndsItAtOnce) {
  BattleGame b;
  ASSERT_TRUE(b.loaded && b.g.connected);
  FakeGameServer& server = b.g.server;
  session::GameSession& s = *b.g.session;
  int rounds = 0;
  server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    if (++rounds == 1) {
      f.Push("Battle.Next_round", Round(0, 0, 0));
    } else {
      f.CloseClients();
    }
  });
  // No Start_battle answer sets the position here, so the test sets it.
  s.battle.position = 0;
  const int64_t before = b.g.Now();
  engine::RunBattle(s, 0, 0, /*already_started=*/true, /*skip_ready_wait=*/true);
  // Not three unanswered rounds of 10 s each: the wait ends with the link.
  EXPECT_LT(b.g.Now() - before, 5000);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(s.state, 4);
  EXPECT_EQ(s.run_state.in_battle, 0);
  // rfind at position 0 is a starts-with check. The one answered round reported round 0, which is
  // stored as 1.
  EXPECT_EQ(LogLines(b.g.program.ui).back().rfind("[战斗]本次战斗共用1回合,", 0), 0u);
}

// A timer at 2,000 ms on the program clock marks the old session closed and swaps a new one into
// the program context while RunBattle waits for the other player's readiness.
TEST(RunBattle, AReplacedSessionEndsTheReadinessWaitWithoutTouchingTheNewOne) {
  BattleGame b;
  ASSERT_TRUE(b.loaded && b.g.connected);
  std::shared_ptr<session::GameSession> old = b.g.session;
  // The other player's id alone on the ready list keeps the readiness wait going.
  old->battle.ready_ids = {kOtherId};
  old->battle.position = 0;
  auto next = std::make_shared<session::GameSession>();
  next->state = 2;
  next->battle.status = 7;
  bool replaced = false;
  const int64_t before = b.g.Now();
  // A new login replaces the session while the runner waits for readiness.
  platform::ProgramTimer swap(b.g.program.clock, [&] {
    // The guard limits the swap to a single firing.
    if (replaced) return;
    replaced = true;
    old->state = 4;
    b.g.program.context().session = next;
  });
  swap.Start(2000);
  engine::RunBattle(*old, 0, 0, true, false);
  swap.Stop();
  EXPECT_TRUE(replaced);
  EXPECT_LT(b.g.Now() - before, 3000) << "the readiness wait ends with the session";
  // The wait ended before any round was sent, and the new session keeps its status and its flag.
  EXPECT_TRUE(b.Requests("Battle.Next_round").empty());
  EXPECT_EQ(next->battle.status, 7);
  EXPECT_EQ(next->run_state.in_battle, 0);
  // Puts the old session back before BattleGame is torn down.
  b.g.program.context().session = old;
}

// The first round pushes an activity notice and a coin change before its answer, which arrives 800
// ms later. The second round ends the battle.
TEST(RunBattle, ANotifyMidBattleIsHandledAndItsFightWaitsForTheEnd) {
  BattleGame b;
  ASSERT_TRUE(b.loaded && b.g.connected);
  FakeGameServer& server = b.g.server;
  session::GameSession& s = *b.g.session;
  s.player.coins = 1;
  std::vector<std::string> seen_at_duel;
  // The installed peak-duel routine snapshots the log when it runs and checks that the battle is
  // already over.
  engine::InstalledEventRoutines().peak_duel = [&](session::GameSession& game) {
    seen_at_duel = LogLines(b.g.program.ui);
    EXPECT_EQ(game.run_state.in_battle, 0);
  };
  int rounds = 0;
  server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    if (++rounds == 1) {
      f.Push("Notify.Activity_start", "{'activity_type':4}");
      f.Push("Notify.Coins_change", "{'coins':99,'operator_id':0}");
      f.SendLater(800, f.Frame("Battle.Next_round", Round(0, 0, 0)));
    } else {
      f.Push("Battle.Next_round", Round(1, 1, 0));
    }
  });
  engine::RunBattle(s, 0, 0, true, true);
  // Removes the routine, whose captured locals end with this test.
  engine::InstalledEventRoutines().peak_duel = nullptr;

  EXPECT_EQ(rounds, 2) << "the notification did not end the round's wait";
  // The coin change was applied during the battle, and activity type 4 became the duel's variant.
  EXPECT_EQ(s.player.coins, 99);
  EXPECT_EQ(s.events.peak_duel.variant, 4);
  ASSERT_FALSE(seen_at_duel.empty()) << "the peak duel ran after the battle";
  // By the time of the duel, the two-round summary was already logged, from Round(1, 1, 0) stored
  // as round 2.
  EXPECT_EQ(seen_at_duel.back().rfind("[战斗]本次战斗共用2回合,", 0), 0u);
}

// Builds the round request under two protocol versions and looks for the exact parameter text in
// the last request sent.
TEST(RunBattle, RoundRequestCarriesTheSpecialSkillFromVersion53) {
  BattleGame b;
  ASSERT_TRUE(b.loaded && b.g.connected);
  session::GameSession& s = *b.g.session;
  b.g.server.Reply("Battle.Next_round", "Battle.Next_round", Round(0, 0, 0));
  struct Case {
    const char* ver2;
    const char* params;
  };
  const Case cases[] = {
      {"52",
       "{'use_skill':-1,'auto_fight':1,'is_attacker':0,'position':2,'job_index':3,'send_num':4,"
       "'use_sword_soul':0,'call_weapon_soul':0}"},
      {"68",
       "{'use_skill':-1,'auto_fight':1,'is_attacker':0,'position':2,'job_index':3,'send_num':4,"
       "'use_sword_soul':0,'call_weapon_soul':0,'use_special_skill':0}"},
  };
  for (const Case& c : cases) {
    // Under 52 the parameters end at call_weapon_soul; under 68 use_special_skill follows them,
    // set to 0.
    b.g.program.context().definitions.ver2 = c.ver2;
    // The arguments in order are skill −1, auto fight 1, attacker 0, position 2, job index 3 and
    // send number 4, then zeros. The call returns 1.
    EXPECT_EQ(engine::RequestNextRound(s, -1, 1, 0, 2, 3, 4, 0, 0, 0, 0), 1);
    std::string want = c.params;
    // Swaps the single quotes for the double quotes that the request text holds.
    std::replace(want.begin(), want.end(), '\'', '"');
    EXPECT_NE(s.connection.last_request.find(want), std::string::npos)
        << c.ver2 << ": " << s.connection.last_request;
  }
}

TEST(RunBattle, RoundLoopBounds) {
  // What the server answers to round n (from 1); nullptr leaves it unanswered.
  using Script = std::function<const char*(int)>;
  struct Case {
    const char* name;
    Script answer;
    int want_rounds;  // round requests sent
  };
  // Static so that the captureless scripts can write it and the returned pointer outlives each
  // call.
  static std::string answered;
  const Case cases[] = {
      // Unanswered rounds count over the whole battle, not only in a row.
      {"third unanswered round, never two in a row",
       [](int n) -> const char* {
         // Odd rounds go unanswered, so the third unanswered round is round 5.
         if (n % 2 == 1) return nullptr;
         answered = Round(0, n - 1, 0);
         return answered.c_str();
       },
       5},
      {"200 rounds with the battle still going",
       [](int n) -> const char* {
         // Every round is answered with status 0, so only the cap on rounds ends the loop.
         answered = Round(0, n - 1, 0);
         return answered.c_str();
       },
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh game per case keeps one case's handlers and requests out of the next.
    BattleGame b;
    ASSERT_TRUE(b.loaded && b.g.connected);
    session::GameSession& s = *b.g.session;
    // Speed 6 pauses 200 ms after a round without results, which keeps 200 rounds short.
    session::SetSettingInt(s.settings, "战斗速度", 6);
    int rounds = 0;
    b.g.server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
      if (const char* a = c.answer(++rounds)) f.Push("Battle.Next_round", a);
    });
    s.battle.position = 0;
    engine::RunBattle(s, 0, 0, true, true);
    EXPECT_EQ(rounds, c.want_rounds);
    // Neither case ends the battle, so the status stays 0, yet the runner still clears the flag.
    EXPECT_EQ(s.battle.status, 0);
    EXPECT_EQ(s.run_state.in_battle, 0);
  }
}

// The other player never turns ready, so the readiness wait runs to its limit before the first
// round.
TEST(RunBattle, AReadyListThatNeverEmptiesHoldsTheRoundsBackThirtyNineSeconds) {
  BattleGame b;
  ASSERT_TRUE(b.loaded && b.g.connected);
  session::GameSession& s = *b.g.session;
  int64_t first_round = 0;
  b.g.server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    first_round = b.g.Now();
    f.Push("Battle.Next_round", Round(1, 0, 0));
  });
  s.battle.ready_ids = {kOtherId};
  s.battle.position = 0;
  const int64_t start = b.g.Now();
  engine::RunBattle(s, 0, 0, true, false);
  // 3 x 3 s and 30 x 1 s of readiness, then the 1 s before the rounds.
  EXPECT_GE(first_round - start, 40'000);
  EXPECT_LT(first_round - start, 41'000);
  EXPECT_TRUE(b.Requests("Battle.Start_ready").empty()) << "the player was never on the list";
  // Round(1, 0, 0) ends the battle in its first round.
  EXPECT_EQ(s.battle.status, 1);
}

TEST(RunBattle, AServerCountOfResultsHoldsARoundAtMostThirtySeconds) {
  BattleGame b;
  ASSERT_TRUE(b.loaded && b.g.connected);
  session::GameSession& s = *b.g.session;
  session::SetSettingInt(s.settings, "战斗速度", 1);
  std::vector<int64_t> times;
  b.g.server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    times.push_back(b.g.Now());
    // The most results a round can carry, 255, would be a five-minute pause at speed 1.
    f.Push("Battle.Next_round", times.size() == 1 ? Round(0, 0, 255) : Round(1, 1, 0));
  });
  s.battle.position = 0;
  engine::RunBattle(s, 0, 0, true, true);
  ASSERT_EQ(times.size(), 2u);
  // The gap holds the capped pause plus under a second of round trip.
  EXPECT_GE(times[1] - times[0], engine::kMaxRoundPauseMs);
  EXPECT_LT(times[1] - times[0], engine::kMaxRoundPauseMs + 1000);
}

// In these rows, speeds 1, 2, 5 and 6 pause 1,200, 1,000, 400 and 100 ms per result. A round
// without results still pauses: 1,000 ms at speed 2 and 200 ms at speed 6. Speeds 0 and 7 give
// 2,000 ms. Large counts, up to 1 << 30, stop at 30,000 ms, which 25 × 1,200 already reaches.
TEST(RoundPause, FollowsTheBattleSpeed) {
  struct Case {
    int speed, results, ms;
  };
  const Case cases[] = {{2, 3, 3000},       {2, 0, 1000},   {1, 1, 1200},   {5, 2, 800},
                        {6, 1, 100},        {6, 0, 200},    {6, 2, 200},    {0, 3, 2000},
                        {7, 1, 2000},       {1, 25, 30000}, {1, 24, 28800}, {1, 1000, 30000},
                        {5, 1 << 30, 30000}};
  for (const Case& c : cases) {
    EXPECT_EQ(engine::RoundPause(c.speed, c.results), c.ms) << c.speed << "/" << c.results;
  }
}

TEST(BattleHandlers, RecordsAndLogLines) {
  testing::HandlerProgram h;
  session::GameSession& s = h.Session();
  // Resets the session to defaults with the player's ids and clears the log, so each check starts
  // alone.
  auto fresh = [&s, &h] {
    s = session::GameSession();
    s.player.player_id = kOwnId;
    s.player.role_id = 1;
    h.program.ui.runs.clear();
  };

  fresh();
  HandleBattleResponse(s, "Start_battle", Answer(kStartBattle), 0);
  // kStartBattle lists both players, so both start on the ready list.
  EXPECT_EQ(s.battle.ready_ids, (std::vector<int64_t>{kOwnId, kOtherId}));
  EXPECT_EQ(s.battle.is_attacker, 1);
  EXPECT_EQ(s.battle.position, 4) << "the main role, not the first own entry";
  EXPECT_EQ(s.battle.job_index, 1);
  EXPECT_TRUE(protocol::JsonHasMember(s.battle.start_info, "attacker_groups"));
  HandleBattleResponse(s, "Start_ready", Answer("{'ready_pid':4242}"), 0);
  // Each Start_ready drops its pid from the list. 77 is not on the list and changes nothing.
  HandleBattleResponse(s, "Start_ready", Answer("{'ready_pid':77}"), 0);
  EXPECT_EQ(s.battle.ready_ids, (std::vector<int64_t>{kOwnId}));

  fresh();
  // Only the player's own defender entry is listed, so nobody needs to turn ready. The side,
  // position and job index all come from the defender lists.
  HandleBattleResponse(
      s, "Start_battle",
      Answer("{'all_attacker_jobs':[],'all_defender_jobs':[{'player_id':123456789012,"
             "'job_index':2}],'defender_groups':[{'defenders':[{'player_id':123456789012,"
             "'role_id':1,'position':6}]}]}"),
      0);
  EXPECT_TRUE(s.battle.ready_ids.empty()) << "alone: no readiness";
  EXPECT_EQ(s.battle.is_attacker, 0);
  EXPECT_EQ(s.battle.position, 6);
  EXPECT_EQ(s.battle.job_index, 2);

  fresh();
  HandleBattleResponse(s, "Start_battle", Answer("{}"), 0);
  EXPECT_TRUE(s.battle.ready_ids.empty()) << "missing lists read as empty";

  struct RoundCase {
    const char* name;
    int status;
    bool defender;
    std::vector<std::string> log;
  };
  // The log depends on the status and on which side lists the player. Status 1 reads as a win on
  // the attacker side and a loss on the defender side, status 2 reads as a win on the defender
  // side, and status 3 reads as a defeat.
  const RoundCase rounds[] = {
      {"going on", 0, false, {}},
      {"attackers win as attacker", 1, false, {"[战斗]战胜了"}},
      {"attackers win as defender", 1, true, {"[战斗]战败了"}},
      {"defenders win as defender", 2, true, {"[战斗]战胜了"}},
      {"another end", 3, false, {"[战斗]战败"}},
  };
  for (const RoundCase& c : rounds) {
    fresh();
    const std::string side = c.defender ? "defender_job_indexs" : "attacker_job_indexs";
    HandleBattleResponse(s, "Next_round",
                         Answer("{'status':" + std::to_string(c.status) + ",'now_round':4,'" +
                                side + "':[{'player_id':123456789012}]}"),
                         0);
    EXPECT_EQ(s.battle.answered, 1) << c.name;
    EXPECT_EQ(s.battle.status, c.status) << c.name;
    // The answer's now_round of 4 is stored as 5.
    EXPECT_EQ(s.battle.now_round, 5) << c.name;
    EXPECT_EQ(LogLines(h.program.ui), c.log) << c.name;
  }
  fresh();
  // The player is on neither side list, so no outcome is logged.
  HandleBattleResponse(s, "Next_round", Answer("{'status':1,'attacker_job_indexs':[]}"), 0);
  EXPECT_TRUE(LogLines(h.program.ui).empty()) << "someone else's battle";
}

}  // namespace
}  // namespace handlers
