/*
 * Tests the goblin hunt handler in two ways. A table of actions checks which session records each
 * answer writes. The other tests run a connected game against a scripted fake server, with
 * invitations accepted in the settings. They show that an invitation arriving during a battle is
 * queued and taken after it, and that the caller's own battle result survives the invitation's
 * battle. They also show that the queue is bounded, that invitations arriving while one is being
 * taken wait their turn, and that an invitation stops after its panel refresh when no hunt or
 * fightable goblin is left.
 */
#include "handlers/chop_goblin_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/battle_queue.h"
#include "engine/battle_runner.h"
#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/game_link.h"
#include "link/router.h"
#include "session/settings_access.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::LogLines;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int64_t kOwnId = 123456789012;

// answered and the countdown start at values no action writes, so a reset of answered to 0 or 1
// and a countdown of 3600 both show.
void Prepare(session::GameSession& s) {
  s.responses.answered = 5;
  s.timers.goblin_countdown = 9;
}

TEST(ChopGoblinHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  // Chop_goblin_invite sets answered to 1 for status 0 and to 0 for any other status. The panel
  // copies goblin_id1 into chop_goblin_id, goblin_state1 into the goblin state, surplus_time into
  // the countdown and award_num into the hunt count. An agreeing friend sets result to 1 and is
  // logged with the nick's markup left as text.
  const std::vector<SwitchCase> cases = {
      {"agree", "Agree_invite", "{}", nullptr, {}},
      {"choice", "Choice_goblin", "{}", nullptr, {}},
      {"award", "Chop_goblin_award", "{}", nullptr, {}},
      {"invitation sent",
       "Chop_goblin_invite",
       "{'status':0}",
       [](Records& r) { r.answered = 1; },
       {}},
      {"invitation refused",
       "Chop_goblin_invite",
       "{'status':2}",
       [](Records& r) { r.answered = 0; },
       {}},
      // The follow-up Choice_goblin is refused without a link; the fields stay.
      {"panel",
       "Get_chop_goblin_info",
       "{'goblin_id1':17,'goblin_state1':1,'surplus_time':3600,'award_num':2}",
       [](Records& r) {
         r.shared_answer =
             R"({"goblin_id1":17,"goblin_state1":1,"surplus_time":3600,"award_num":2})";
         r.timers.goblin_countdown = 3600;
         r.counters.chop_goblin_times = 2;
         r.chop_goblin_id = 17;
         r.run_state.goblin_state = 1;
       },
       {}},
      {"recent", "Get_recent_invite", "{}", nullptr, {}},
      {"quest award", "Goblin_quest_award", "{}", nullptr, {}},
      {"friend agrees",
       "Notify_agree_invite",
       "{'pid':5,'nick':'<i>友</i>'}",
       [](Records& r) { r.result = 1; },
       {"[斩妖]<i>友</i>同意邀请斩妖"}},
      // The setting is off by default: nothing is sent or logged.
      {"invitation, setting off",
       "Notify_invite",
       "{'pid':5,'nick':'友','goblin_id':3}",
       nullptr,
       {}},
      {"action in other case", "notify_agree_invite", "{'nick':'友'}", nullptr, {}},
  };
  h.RunCases(HandleChopGoblinResponse, cases, Prepare);
}

// A Battle.Next_round answer carrying only a status and a round, with empty job and result lists.
// Status 0 keeps the battle going; in these tests 1 ends it won and 2 ends it lost.
std::string Round(int status, int now_round) {
  return "{'status':" + std::to_string(status) + ",'now_round':" + std::to_string(now_round) +
         ",'attacker_job_indexs':[],'defender_job_indexs':[],'results':[]}";
}

// A game in progress with the goblin hunt's server side scripted.
struct GoblinGame {
  // The defaults give one hunt left and goblin 3, which ChopGoblinList lists with 1 in column 1;
  // goblin 4 has 0 there. Accepting invitations is turned on, so Notify_invite acts.
  explicit GoblinGame(const std::string& award_num = "1", const std::string& goblin_id1 = "3") {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    session::GameSession& s = *g.session;
    s.player.player_id = kOwnId;
    s.timers.server_clock = 1000;
    s.timers.last_keepalive = 2'000'000'000;
    s.battle.ready_ids.clear();
    session::SetSettingInt(s.settings, "战斗速度", 2);
    session::SetSettingBool(s.settings, "斩妖接受邀请", true);
    SetTable("ChopGoblinList", "{'3':[3,1],'4':[4,0]}");
    // The panel answer is built from the constructor's arguments, so tests can take away the hunts
    // or the goblin.
    g.server.Answer("Chop_goblin.Get_chop_goblin_info", "Chop_goblin.Get_chop_goblin_info",
                    "{'goblin_id1':" + goblin_id1 +
                        ",'goblin_state1':0,'surplus_time':60,'award_num':" + award_num +
                        ",'goblin_quest_status':0,'goblin_quest_id':0}");
    g.server.Answer("Chop_goblin.Choice_goblin", "Chop_goblin.Choice_goblin", "{}");
    g.server.Answer("Chop_goblin.Agree_invite", "Chop_goblin.Agree_invite", "{}");
    g.server.Answer("Chop_goblin.Ready_start_battle", "Chop_goblin.Ready_start_battle", "{}");
  }
  ~GoblinGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  std::vector<std::string> KeysFrom(size_t first) const {
    const auto keys = g.server.RequestKeys();
    return {keys.begin() + static_cast<long>(std::min(first, keys.size())), keys.end()};
  }
  // The request keys one accepted invitation produces, in order: refresh the panel, pick the
  // goblin, agree, get ready, then fight.
  static std::vector<std::string> Invitation() {
    return {"Chop_goblin.Get_chop_goblin_info", "Chop_goblin.Choice_goblin",
            "Chop_goblin.Agree_invite", "Chop_goblin.Ready_start_battle", "Battle.Next_round"};
  }

  ConnectedGame g;
  bool loaded = false;
};

TEST(ChopGoblinHandlers, AnInvitationDuringABattleIsFoughtOnceAfterIt) {
  GoblinGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  int rounds = 0;
  std::vector<int> in_battle_at_agree;
  // Records whether a battle was running at the moment the agreement was sent.
  r.g.server.On("Chop_goblin.Agree_invite", [&](FakeGameServer&, const ReceivedRequest&) {
    in_battle_at_agree.push_back(s.run_state.in_battle);
  });
  r.g.server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    // The first round request brings the invitation mid-battle and delays that round's answer by
    // 800, so the notice is handled first. Every later request ends a battle in one round.
    if (++rounds == 1) {
      f.Push("Chop_goblin.Notify_invite", "{'pid':9007199254740993,'nick':'友','goblin_id':3}");
      f.SendLater(800, f.Frame("Battle.Next_round", Round(0, 0)));
    } else {
      f.Push("Battle.Next_round", Round(1, rounds - 1));
    }
  });
  engine::RunBattle(s, 0, 0, true, true);

  // The caller's battle makes two round requests before any invitation request goes out.
  std::vector<std::string> want = {"Battle.Next_round", "Battle.Next_round"};
  for (const std::string& key : GoblinGame::Invitation()) want.push_back(key);
  EXPECT_EQ(r.g.server.RequestKeys(), want);
  // The agreement was sent once, outside any battle.
  EXPECT_EQ(in_battle_at_agree, std::vector<int>{0});
  for (const ReceivedRequest& q : r.g.server.requests()) {
    if (q.Key() == "Chop_goblin.Agree_invite") {
      EXPECT_EQ(protocol::JsonMemberInt64(q.fields, "invite_pid"), 9007199254740993);
    }
  }
  const auto lines = LogLines(r.g.program.ui);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[斩妖]友邀请斩妖"), 1);
  EXPECT_EQ(s.run_state.in_battle, 0);
}

TEST(ChopGoblinHandlers, TheCallerReadsItsOwnBattleAfterTheInvitationFoughtAnother) {
  GoblinGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  int rounds = 0;
  r.g.server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    ++rounds;
    if (rounds == 1) {
      f.Push("Chop_goblin.Notify_invite", "{'pid':9007199254740993,'nick':'友','goblin_id':3}");
      f.SendLater(800, f.Frame("Battle.Next_round", Round(0, 0)));
    } else if (rounds == 2) {
      f.Push("Battle.Next_round", Round(1, 1));  // the caller's battle: won in 2 rounds
    } else if (rounds < 6) {
      f.Push("Battle.Next_round", Round(0, rounds - 3));
    } else {
      f.Push("Battle.Next_round", Round(2, 3));  // the invitation's: lost in 4 rounds
    }
  });
  // status starts at -1, so the 1 read after RunBattle can only come from the caller's battle.
  s.battle.status = -1;
  engine::RunBattle(s, 0, 0, true, true);

  // One round answers with the delay, one ends the caller's battle, then four belong to the
  // invitation's: three status-0 rounds and the losing one.
  EXPECT_EQ(rounds, 6) << "the invitation's battle ran, once";
  // Although the invitation's battle was lost, the session holds the caller's won battle
  // afterwards.
  EXPECT_EQ(s.battle.status, 1);
  EXPECT_EQ(s.battle.now_round, 2);
  const auto lines = LogLines(r.g.program.ui);
  // Each of the two battles logs its own summary line.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("[战斗]本次战斗共用"); }),
            2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[斩妖]友邀请斩妖"), 1);
}

TEST(ChopGoblinHandlers, AFloodOfInvitationsDuringABattleKeepsItsBound) {
  // No hunts left: each invitation the queue kept ends after its refresh.
  GoblinGame r("0");
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  int rounds = 0;
  size_t longest = 0;
  r.g.server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    if (++rounds == 1) {
      // A thousand invitations from different pids arrive in one round. The round's answer waits
      // 2000, so all of them are handled during the battle.
      for (int i = 1; i <= 1000; ++i) {
        f.Push("Chop_goblin.Notify_invite", "{'pid':" + std::to_string(9007199254740993 + i) +
                                                ",'nick':'友" + std::to_string(i) +
                                                "','goblin_id':3}");
      }
      f.SendLater(2000, f.Frame("Battle.Next_round", Round(0, 0)));
    } else {
      // Read during the battle's last round, while the queue still holds what it kept.
      longest = s.after_battle.size();
      f.Push("Battle.Next_round", Round(1, 1));
    }
  });
  engine::RunBattle(s, 0, 0, true, true);
  // Keeps pumping after the battle so the queued invitations run.
  platform::WaitPumpingEvents(r.g.program.clock, 1000);

  EXPECT_EQ(longest, engine::kMaxAfterBattle);
  EXPECT_TRUE(s.after_battle.empty());
  const auto keys = r.g.server.RequestKeys();
  // Each kept invitation refreshed the panel once and then stopped, since no hunts were left.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "Chop_goblin.Get_chop_goblin_info"),
            static_cast<long>(engine::kMaxAfterBattle));
  const auto lines = LogLines(r.g.program.ui);
  // The drop is reported once, not once per dropped invitation.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[战斗]战斗中待办事项过多,其余的已放弃"), 1);
  // The next battle's queue starts empty and counts its own flood.
  EXPECT_EQ(s.after_battle_dropped, 0);
}

TEST(ChopGoblinHandlers, InvitationsThatArriveWhileOneIsTakenWaitTheirTurn) {
  GoblinGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  int panels = 0;
  r.g.server.On("Chop_goblin.Get_chop_goblin_info", [&](FakeGameServer& f, const ReceivedRequest&) {
    // Two more invitations arrive inside the first one's refresh.
    if (++panels == 1) {
      f.Push("Chop_goblin.Notify_invite", "{'pid':2,'nick':'乙','goblin_id':3}");
      f.Push("Chop_goblin.Notify_invite", "{'pid':3,'nick':'丙','goblin_id':3}");
    }
  });
  r.g.server.On("Battle.Next_round", [&](FakeGameServer& f, const ReceivedRequest&) {
    f.Push("Battle.Next_round", Round(1, 1));
  });
  r.g.server.Push("Chop_goblin.Notify_invite", "{'pid':1,'nick':'甲','goblin_id':3}");
  // Waits up to 60000 until all three invitations have fought; the extra pump afterwards lets any
  // stray request show.
  platform::WaitPumpingUntil(r.g.program.clock, 60000, [&] {
    const auto keys = r.g.server.RequestKeys();
    return std::count(keys.begin(), keys.end(), "Battle.Next_round") >= 3;
  });
  platform::WaitPumpingEvents(r.g.program.clock, 500);

  std::vector<std::string> want;
  for (int i = 0; i < 3; ++i) {
    for (const std::string& key : GoblinGame::Invitation()) want.push_back(key);
  }
  EXPECT_EQ(r.g.server.RequestKeys(), want);
  std::vector<int64_t> agreed;
  for (const ReceivedRequest& q : r.g.server.requests()) {
    if (q.Key() == "Chop_goblin.Agree_invite") {
      agreed.push_back(protocol::JsonMemberInt64(q.fields, "invite_pid"));
    }
  }
  // The agreements follow the order in which the invitations arrived.
  EXPECT_EQ(agreed, (std::vector<int64_t>{1, 2, 3}));
}

TEST(ChopGoblinHandlers, AnInvitationStopsAfterTheRefreshWithoutHuntsOrAFightableGoblin) {
  struct Case {
    const char* name;
    const char* award_num;
    const char* goblin_id;
  };
  // Each case removes one condition: the hunts, a goblin with non-zero column 1, or a goblin the
  // table lists.
  const Case cases[] = {
      {"no hunts left", "0", "3"},
      {"goblin column 1 is 0", "1", "4"},
      {"goblin not listed", "1", "99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A panel without a goblin still picks: goblin id 0.
    GoblinGame r(c.award_num, "0");
    ASSERT_TRUE(r.loaded && r.g.connected);
    r.g.server.Push("Chop_goblin.Notify_invite",
                    std::string("{'pid':1,'nick':'甲','goblin_id':") + c.goblin_id + "}");
    // Waits for the refresh and the pick, then pumps longer so that an agreement sent late would
    // still be seen.
    platform::WaitPumpingUntil(r.g.program.clock, 5000,
                               [&] { return r.g.server.RequestKeys().size() >= 2; });
    platform::WaitPumpingEvents(r.g.program.clock, 1000);
    const auto keys = r.g.server.RequestKeys();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], "Chop_goblin.Get_chop_goblin_info");
    EXPECT_EQ(keys.back(), "Chop_goblin.Choice_goblin");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Chop_goblin.Agree_invite"), 0);
    // The second request is the pick, made with goblin 0 from the panel.
    EXPECT_EQ(protocol::JsonMemberInt64(r.g.server.requests()[1].fields, "goblin_id"), 0);
    // Stopping writes no log line.
    EXPECT_TRUE(LogLines(r.g.program.ui).empty());
  }
}

}  // namespace
}  // namespace handlers
