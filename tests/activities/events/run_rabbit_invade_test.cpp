/*
 * Tests for ChooseRabbit and RunRabbitInvade, run against a fake game server. Arm opens the
 * invasion for a player in a guild. RabbitServer::Play scripts the join check, the Info answers,
 * the challenge states and the awards; one RunRabbitInvade pass then runs. Each test checks the
 * requests the server got, the towns entered, the rabbit indexes challenged, the log lines that
 * start with "[兔帮踢馆]", and the event's window afterwards. Handlers a test adds after Play record
 * request times or cut the link.
 */
#include "activities/events/run_rabbit_invade.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::Json;
using activities::testing::kOwnId;
using activities::testing::kTownId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

struct Rabbit {
  int index;
  int injured;
};

// Builds the server's rabbit list as single-quoted JSON; {{0,0},{1,1}} gives
// "[{'index':0,'injured':0},{'index':1,'injured':1}]", and no rabbits gives "[]".
std::string Rabbits(const std::vector<Rabbit>& rabbits) {
  std::string list;
  for (const Rabbit& r : rabbits) {
    list += std::string(list.empty() ? "" : ",") + "{'index':" + std::to_string(r.index) +
            ",'injured':" + std::to_string(r.injured) + "}";
  }
  return "[" + list + "]";
}

// Every caged entry gets the same nick and role, so only the pid tells them apart.
std::string Cage(const std::vector<int64_t>& pids) {
  std::string list;
  for (int64_t pid : pids) {
    list += std::string(list.empty() ? "" : ",") + "{'pid':" + std::to_string(pid) +
            ",'nick':'岳灵珊','role_id':2}";
  }
  return "[" + list + "]";
}

// By default the player may join, rabbits 0 to 2 are all uninjured, the cage is empty, and nothing
// has been taken or won; Info{1, {}} means joinable with no rabbits left, Info{0} means not
// joinable.
struct Info {
  int could_join = 1;
  std::vector<Rabbit> rabbits = {{0, 0}, {1, 0}, {2, 0}};
  std::vector<int64_t> cage;
  int taked = 0;
  int fames = 0;

  // left_secs is always 900 here, so no case depends on the time left.
  std::string Text() const {
    return "{'could_join':" + std::to_string(could_join) +
           ",'left_secs':900,'taked':" + std::to_string(taked) +
           ",'award_fames':" + std::to_string(fames) + ",'rabbits':" + Rabbits(rabbits) +
           ",'in_cage':" + Cage(cage) + "}";
  }
};

// The invasion started, its window open from 11:50 to 12:50, the player in a guild.
void Arm(ActivityFixture& a) {
  // Level 30 opens the feature; the gate test locks it with 51.
  a.SetFeature("兔帮踢馆", 30);
  // Any nonzero guild id counts as being in a guild; the gate test uses 0 for no guild.
  a.S().group.group_id = 2'000'000'001;
  a.Setting("自动兔帮踢馆", true);
  a.OpenWindow(11, 11, 50, 3600);
  // 0 marks the event as due now; a positive value counts down and -1 marks it done.
  a.S().events.rabbit_invasion.window = 0;
}

// The invasion's server. Info answers in turn (the last repeats); challenges answered
// with the states in turn (then none), a state 0 starting a battle the player wins;
// `on_start` runs at each challenge.
struct RabbitServer {
  // Both go into the Group_could_join reply; is_win 1 makes the run only look at the fame waiting.
  int could = 1;
  int is_win = 0;
  std::vector<Info> infos = {Info{}};
  std::vector<int> states = {};
  std::string awards = "{'left_secs':0,'taked':0,'award_fames':30}";
  std::function<void(FakeGameServer&, size_t challenge)> on_start;

  void Play(ActivityFixture& a) const {
    a.PlayTown();
    a.PlayBattles();
    FakeGameServer& g = a.f.game;
    g.Reply("Rabbit_invade.Group_could_join", "Rabbit_invade.Group_could_join",
            "{'could':" + std::to_string(could) + ",'is_win':" + std::to_string(is_win) +
                ",'rabbit_lock':0}");
    // Held through a shared pointer because the handler captures by value but must count across
    // its calls.
    auto infos_sent = std::make_shared<size_t>(0);
    g.On("Rabbit_invade.Info",
         [infos = infos, infos_sent](FakeGameServer& s, const ReceivedRequest& r) {
           // The index is clamped so the last Info repeats; with two infos, the third and later
           // calls get infos[1].
           const Info& info = infos[std::min(*infos_sent, infos.size() - 1)];
           ++*infos_sent;
           s.SendToClient(r.client, s.Frame("Rabbit_invade.Info", info.Text()));
         });
    auto challenges = std::make_shared<size_t>(0);
    const std::string start = a.StartBattle();
    g.On("Rabbit_invade.Start_battle", [states = states, challenges, start, on_start = on_start](
                                           FakeGameServer& s, const ReceivedRequest& r) {
      // n is this challenge's 0-based number; on_start runs before any answer, even for challenges
      // past the listed states.
      const size_t n = (*challenges)++;
      if (on_start) on_start(s, n);
      // Challenges past the listed states get no answer, which the tests use to end a run.
      if (n >= states.size()) return;
      s.SendToClient(r.client, s.Frame("Rabbit_invade.Start_battle",
                                       "{'state':" + std::to_string(states[n]) + "}"));
      // Only state 0 is followed by a battle start, which the player wins through PlayBattles.
      if (states[n] == 0) s.SendToClient(r.client, s.Frame("Battle.Start_battle", start));
    });
    g.Reply("Rabbit_invade.Awards", "Rabbit_invade.Awards", awards);
    g.Reply("Rabbit_invade.Take_awards", "Rabbit_invade.Take_awards", "{}");
  }
};

// Entering the event's map shows as town_id -1 and going home as kTownId in the expected lists.
std::vector<int> TownsEntered(const ActivityFixture& a) {
  std::vector<int> towns;
  for (const auto& r : a.f.game.requests()) {
    if (r.Key() == "Town.Enter") towns.push_back(protocol::JsonMemberInt(r.fields, "town_id"));
  }
  return towns;
}

std::vector<int> Challenged(const ActivityFixture& a) {
  std::vector<int> indices;
  for (const auto& r : a.f.game.requests()) {
    if (r.Key() == "Rabbit_invade.Start_battle") {
      indices.push_back(protocol::JsonMemberInt(r.fields, "index"));
    }
  }
  return indices;
}

// The requests that every run which gets into the map opens with.
const std::vector<std::string> kIntoTheMap = {"Rabbit_invade.Group_could_join", "Town.Leave",
                                              "Town.Enter", "Rabbit_invade.Info"};

// Takes head by value so it can append to it and return it.
std::vector<std::string> Then(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Rabbits are chosen by list order, not by index: the first injured one, else the last one, and -1
// for an empty list.
TEST(ChooseRabbit, TheFirstInjuredElseTheLast) {
  struct Case {
    const char* name;
    std::vector<Rabbit> rabbits;
    int32_t index;
  };
  const Case cases[] = {
      {"two injured: the first of them", {{4, 0}, {5, 1}, {6, 0}, {7, 1}}, 5},
      {"none injured: the last", {{4, 0}, {5, 0}, {6, 0}}, 6},
      {"the only one", {{9, 1}}, 9},
      {"no rabbit", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseRabbit(Json(Rabbits(c.rabbits))), c.index);
  }
}

// Worked example: moving the clock back 1200 s makes the window open in 600 s, so the fixture's
// clock sits 600 s after the opening; moving it 3 h ahead puts it past the 3600 s window, and the
// event closes for the day.
TEST(RunRabbitInvade, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    std::vector<std::string> lines;
    int window_after;
  };
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("兔帮踢馆", 51); }, {}, 0},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("兔帮踢馆"); }, {}, 0},
      {"no guild", [](ActivityFixture& a) { a.S().group.group_id = 0; }, {}, 0},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, {}, 0},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动兔帮踢馆", false); }, {}, 0},
      {"waiting for its start",
       [](ActivityFixture& a) { a.S().events.rabbit_invasion.window = 310; },
       {},
       310},
      {"done", [](ActivityFixture& a) { a.S().events.rabbit_invasion.window = -1; }, {}, -1},
      {"no window today",
       [](ActivityFixture& a) { a.S().timers.server_clock += 3 * 3600; },
       {"[兔帮踢馆]时间异常"},
       -1},
      {"the window opens in 600 s",
       [](ActivityFixture& a) { a.S().timers.server_clock -= 1200; },
       {"[兔帮踢馆]时间异常2"},
       600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    RabbitServer{}.Play(a);
    c.close(a);
    RunRabbitInvade(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_EQ(a.Lines({"[兔帮踢馆]"}), c.lines);
    EXPECT_EQ(a.S().events.rabbit_invasion.window, c.window_after);
  }
}

TEST(RunRabbitInvade, FightsInjuredRabbitsFirstAndTakesTheAwardOnceTheyAreGone) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  RabbitServer server;
  // The second Info has no rabbits, which the run must report as all rabbits gone before it takes
  // the award.
  server.infos = {Info{}, Info{1, {}}};
  // Two fights won, then the rabbits are gone: the next challenge is refused.
  server.states = {0, 0, 1};
  // Rabbit 0 is reported injured at the first challenge so the next choice switches to it; the
  // rank notice pushed at the third arrives before that challenge is refused.
  server.on_start = [](FakeGameServer& g, size_t n) {
    if (n == 0) g.Push("Rabbit_invade.Notify_enemy_injured", "{'index':0}");
    if (n == 2) g.Push("Rabbit_invade.Notify_rank", "{}");
  };
  server.Play(a);

  RunRabbitInvade(a.s);

  const std::vector<std::string> fight = {"Rabbit_invade.Start_battle", "Battle.Next_round"};
  EXPECT_EQ(
      a.Requests(),
      Then(kIntoTheMap,
           Then(fight, Then(fight, {"Rabbit_invade.Start_battle", "Town.Enter", "Town.Leave",
                                    "Town.Enter", "Rabbit_invade.Info", "Rabbit_invade.Awards",
                                    "Rabbit_invade.Take_awards", "Town.Enter", "Town.Move"}))));
  // None injured: the last; then the one injured during the first fight.
  EXPECT_EQ(Challenged(a), (std::vector<int>{2, 0, 0}));
  // The refusal sends the player home and back into the map before the awards are taken.
  EXPECT_EQ(TownsEntered(a), (std::vector<int>{-1, kTownId, -1, kTownId}));
  // Battles are joined from the challenge answer, never through a ready request.
  EXPECT_EQ(a.Count("Battle.Start_ready"), 0u);
  EXPECT_EQ(
      a.Lines({"[兔帮踢馆]"}),
      (std::vector<std::string>{"[兔帮踢馆]进入帮派", "[兔帮踢馆]挑战兔子", "[兔帮踢馆]挑战兔子",
                                "[兔帮踢馆]挑战兔子", "[兔帮踢馆]兔子全部消灭了",
                                "[兔帮踢馆]发起挑战失败，重新进入", "[兔帮踢馆]领奖成功"}));
  EXPECT_EQ(a.S().events.rabbit_invasion.window, -1);
  EXPECT_EQ(a.S().player.town_id, kTownId);
  EXPECT_EQ(a.S().battle.status, 1);
}

TEST(RunRabbitInvade, OnlyThePlayersOwnWholePidInTheCageSendsItBack) {
  // 2^53 reads as the same real as the player's 2^53 + 1.
  struct Case {
    const char* name;
    std::vector<int64_t> cage;
    bool caged;
  };
  const Case cases[] = {
      {"the player's own pid", {kOwnId - 1, kOwnId}, true},
      {"neighbours that agree with it as reals or not", {kOwnId - 1, kOwnId + 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    RabbitServer server;
    // One uninjured rabbit with the case's cage list; no challenge states are given, so any
    // challenge goes unanswered.
    server.infos = {Info{1, {{0, 0}}, c.cage}};
    server.Play(a);  // a challenge goes unanswered

    RunRabbitInvade(a.s);

    const std::vector<std::string> back = {"Town.Enter", "Town.Move"};
    EXPECT_EQ(a.Requests(),
              Then(kIntoTheMap, c.caged ? back : Then({"Rabbit_invade.Start_battle"}, back)));
    const std::vector<std::string> caged = {"[兔帮踢馆]进入帮派", "[兔帮踢馆]你已经在笼子里了"};
    const std::vector<std::string> fought = {"[兔帮踢馆]进入帮派", "[兔帮踢馆]挑战兔子",
                                             "[兔帮踢馆]挑战异常，无返回数据"};
    EXPECT_EQ(a.Lines({"[兔帮踢馆]"}), c.caged ? caged : fought);
    // Unanswered, the challenge leaves the event due for the next pass.
    EXPECT_EQ(a.S().events.rabbit_invasion.window, c.caged ? -1 : 0);
    EXPECT_EQ(a.S().player.town_id, kTownId);
  }
}

// When the guild has already won, the run asks for awards and enters the map only if fame is
// waiting and not yet taken; the window is -1 in every case.
TEST(RunRabbitInvade, AGuildThatHasWonOnlyTakesTheFameWaiting) {
  struct Case {
    const char* name;
    std::string awards;
    std::vector<std::string> requests;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fame waiting",
       "{'left_secs':0,'taked':0,'award_fames':5}",
       {"Rabbit_invade.Group_could_join", "Rabbit_invade.Awards", "Town.Leave", "Town.Enter",
        "Rabbit_invade.Info", "Rabbit_invade.Take_awards", "Town.Enter"},
       {"[兔帮踢馆]已经参加过了", "[兔帮踢馆]领奖成功"}},
      {"no fame",
       "{'left_secs':0,'taked':0,'award_fames':0}",
       {"Rabbit_invade.Group_could_join", "Rabbit_invade.Awards"},
       {"[兔帮踢馆]已经参加过了"}},
      {"taken already",
       "{'left_secs':0,'taked':1,'award_fames':5}",
       {"Rabbit_invade.Group_could_join", "Rabbit_invade.Awards"},
       {"[兔帮踢馆]已经参加过了"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    RabbitServer server;
    server.is_win = 1;
    server.awards = c.awards;
    server.Play(a);

    RunRabbitInvade(a.s);

    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.Lines({"[兔帮踢馆]"}), c.lines);
    EXPECT_EQ(a.S().events.rabbit_invasion.window, -1);
    EXPECT_EQ(a.S().player.town_id, kTownId);
  }
}

TEST(RunRabbitInvade, ARefusedChallengeGoesBackForTwoSecondsAndEndsWhenThePlayerMayNoLongerJoin) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  RabbitServer server;
  // After the refused challenge, the second Info says the player may not join, so the run must
  // leave instead of retrying.
  server.infos = {Info{}, Info{0}};
  server.states = {1};
  server.Play(a);
  std::vector<int64_t> moves;
  // Every Town.Enter and Town.Leave is stamped with the fake clock's time.
  for (const char* key : {"Town.Enter", "Town.Leave"}) {
    a.f.game.On(
        key, [&moves, &a](FakeGameServer&, const ReceivedRequest&) { moves.push_back(a.Now()); });
  }

  RunRabbitInvade(a.s);

  EXPECT_EQ(a.Requests(),
            Then(kIntoTheMap, {"Rabbit_invade.Start_battle", "Town.Enter", "Town.Leave",
                               "Town.Enter", "Rabbit_invade.Info", "Town.Enter", "Town.Move"}));
  EXPECT_EQ(TownsEntered(a), (std::vector<int>{-1, kTownId, -1, kTownId}));
  // Six moves: the leave and enter into the map, then enter, leave and enter after the refusal,
  // then the final enter home.
  ASSERT_EQ(moves.size(), 6u);
  // Back in the town from its entry's answer to the next leave.
  EXPECT_GE(moves[3] - moves[2], 2000);
  EXPECT_LT(moves[3] - moves[2], 3000);
  EXPECT_EQ(
      a.Lines({"[兔帮踢馆]"}),
      (std::vector<std::string>{"[兔帮踢馆]进入帮派", "[兔帮踢馆]挑战兔子",
                                "[兔帮踢馆]发起挑战失败，重新进入", "[兔帮踢馆]不能参加，退出"}));
  EXPECT_EQ(a.S().events.rabbit_invasion.window, -1);
}

// The delay setting must pause between a won fight's last round and the next challenge.
TEST(RunRabbitInvade, AfterAWonFightTheDelaySettingPausesBeforeTheNextChallenge) {
  struct Case {
    const char* name;
    int delay;
    int64_t min_ms;
    int64_t max_ms;
  };
  const Case cases[] = {
      {"延时3秒", 3, 3000, 3700},
      {"延时10秒, the combo's last item", 10, 10000, 10700},
      {"a hand-edited 99: the last item's", 99, 10000, 10700},
      {"不延时", 0, 0, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    session::SetSettingInt(a.S().settings, "兔帮踢馆延时", c.delay);
    RabbitServer server;
    server.states = {0, 0};
    server.Play(a);
    std::vector<int64_t> at;
    // Times of rounds and challenges, in request order.
    for (const char* key : {"Battle.Next_round", "Rabbit_invade.Start_battle"}) {
      a.f.game.On(key,
                  [&at, &a](FakeGameServer&, const ReceivedRequest&) { at.push_back(a.Now()); });
    }

    RunRabbitInvade(a.s);

    // Start, round, start, round, and the third challenge goes unanswered.
    ASSERT_EQ(at.size(), 5u);
    // From the round's answer (about 300 ms after its request) to the next challenge.
    EXPECT_GE(at[2] - at[1], c.min_ms);
    EXPECT_LE(at[2] - at[1], c.max_ms);
    // The second pause is checked only from below.
    EXPECT_GE(at[4] - at[3], c.min_ms);
  }
}

// Each case cuts the run partway; it must stop without further requests or log lines and within 30
// s of fake time.
TEST(RunRabbitInvade, EndsQuietlyWhenTheLinkClosesOrANewLoginComes) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> cut;
    std::vector<std::string> requests;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the link closes at the challenge",
       [](ActivityFixture& a) {
         a.f.game.On("Rabbit_invade.Start_battle",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       Then(kIntoTheMap, {"Rabbit_invade.Start_battle"}),
       {"[兔帮踢馆]进入帮派", "[兔帮踢馆]挑战兔子"}},
      {"a new login in the battle",
       [](ActivityFixture& a) {
         a.f.game.On("Battle.Next_round", [&a](FakeGameServer&, const ReceivedRequest&) {
           // Making a copy of the session current stands for a new login while the run still holds
           // the old one.
           session::ReplaceCurrentSession(session::CopySession(*a.s));
         });
       },
       Then(kIntoTheMap, {"Rabbit_invade.Start_battle", "Battle.Next_round"}),
       {"[兔帮踢馆]进入帮派", "[兔帮踢馆]挑战兔子"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    RabbitServer server;
    server.states = {0, 0, 0};
    server.Play(a);
    c.cut(a);
    // The run gets its own pointer to the session, so replacing the current session does not
    // change what it holds.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    const int64_t before = a.Now();

    RunRabbitInvade(routine_session);

    EXPECT_LT(a.Now() - before, 30'000);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.Lines({"[兔帮踢馆]"}), c.lines);
  }
}

}  // namespace
}  // namespace events
