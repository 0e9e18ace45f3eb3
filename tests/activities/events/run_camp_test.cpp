/*
 * End-to-end tests of RunCamp, the camp contest routine, against the fake game server. Arm
 * switches the contest on with its window open, and Play scripts the server's answers for joining,
 * matching, battles and the final. Each test then runs RunCamp once. It checks the requests sent
 * (wrapped by Joined in the join and return-to-point sequences), the "[剑气之争]" log lines, the camp
 * block's side, stage and window, and that the player ends near the point. Timing checks read the
 * fixture clock to bound waits such as cool-downs and window ends.
 */
#include "activities/events/run_camp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::Json;
using activities::testing::kOwnId;
using activities::testing::kPointX;
using activities::testing::kPointY;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A Camp.Final_watch answer: each side with the win streaks of its tops.
std::string FinalWatch(int support, const std::vector<std::pair<int, std::vector<int>>>& sides) {
  std::string list;
  for (const auto& [side, streaks] : sides) {
    std::string tops;
    for (int streak : streaks) {
      tops += std::string(tops.empty() ? "" : ",") + "{'player_id':" + std::to_string(kRivalId) +
              ",'nickname':'岳不群','level':70,'win_streak':" + std::to_string(streak) +
              ",'roles':[]}";
    }
    list += std::string(list.empty() ? "" : ",") + "{'side':" + std::to_string(side) +
            ",'support_num':0,'tops':[" + tops + "]}";
  }
  // A support of -1 means no support has been given yet. The test for an already given support
  // passes 0, and then no Camp.Final_support is expected.
  return "{'support':" + std::to_string(support) + ",'sides':[" + list + "]}";
}

// The contest started (side -1, stage 1) with its window open from 11:50 to 12:50.
void Arm(ActivityFixture& a) {
  a.SetFeature("剑气之争", 30);
  a.Setting("自动剑气之争", true);
  // The window belongs to activity type 2, the same type that appears in the reminder and end
  // notifications below. The fixture clock starts at 12:00, ten minutes into the window.
  a.OpenWindow(2, 11, 50, 3600);
  a.S().events.camp.window = 0;
  // A side of -1 leaves the choice to the server, whose Camp.Join handler answers side 1 for any
  // negative request.
  a.S().events.camp.camp_side = -1;
  a.S().events.camp.stage = 1;
}

// An ok of 1 means a match was found. cd_time is the cool-down in seconds that the server asks for
// before the next try.
struct Match {
  int ok;
  int cd_time;
};

// How the server starts a fight: on the player's Camp.Start_battle, or by itself in the
// same write as the opponent, leaving Camp.Start_battle unanswered.
enum class Start { kAsked, kWithOpponent };

// The contest's server: a side for whoever joins (1 when the player leaves it open),
// the match answers in turn (then "no match, no cool-down"), an opponent 3 s after a
// match is sought, every battle won, and the final as given.
void Play(ActivityFixture& a, std::vector<Match> matches,
          std::string final_watch = FinalWatch(-1, {{0, {5, 3}}, {1, {4}}}),
          Start start = Start::kAsked) {
  a.PlayTown();
  a.PlayBattles();
  a.f.game.Reply("Camp.Get_sides_info", "Camp.Get_sides_info",
                 "{'sides':[{'side':0,'num':10},{'side':1,'num':12}]}");
  a.f.game.On("Camp.Join", [](FakeGameServer& g, const ReceivedRequest& r) {
    const int asked = protocol::JsonMemberInt(r.fields, "camp_side");
    g.SendToClient(r.client,
                   g.Frame("Camp.Join", "{'camp_side':" + std::to_string(asked < 0 ? 1 : asked) +
                                            ",'win':3,'lost':1,'max_win_streak':2,"
                                            "'win_streak':1,'coins':0,'fame':0}"));
  });
  // The counter sits in a shared_ptr so that every copy of the stored handler advances the same
  // position through the matches.
  auto next = std::make_shared<size_t>(0);
  const std::string battle = a.StartBattle();
  a.f.game.On("Camp.Start_match", [matches, next, start, battle](FakeGameServer& g,
                                                                 const ReceivedRequest& r) {
    // Once the scripted matches run out, every further request gets {0, 0}. That answer means no
    // match and no cool-down, which sends the routine to the final.
    const Match m = *next < matches.size() ? matches[(*next)++] : Match{0, 0};
    g.SendToClient(
        r.client, g.Frame("Camp.Start_match", "{'ok':" + std::to_string(m.ok) +
                                                  ",'cd_time':" + std::to_string(m.cd_time) + "}"));
    if (m.ok == 1) {
      std::vector<uint8_t> bytes =
          g.Frame("Notify.Camp_opponent_info", "{'player_id':" + std::to_string(kRivalId) +
                                                   ",'nickname':'岳不群','role_id':2,'level':70,"
                                                   "'fight_num':999,'win_streak':4}");
      // With kWithOpponent, the battle start is appended to the opponent frame so both arrive in
      // one delivery, and Camp.Start_battle is never answered.
      if (start == Start::kWithOpponent) {
        const std::vector<uint8_t> begun = g.Frame("Battle.Start_battle", battle);
        bytes.insert(bytes.end(), begun.begin(), begun.end());
      }
      g.SendLater(3000, std::move(bytes));
    }
  });
  if (start == Start::kAsked) a.f.game.Reply("Camp.Start_battle", "Battle.Start_battle", battle);
  // Every round ends in a win for kOwnId with streak 1, which produces the "连赢:1" line in the
  // expected log.
  a.f.game.On("Battle.Next_round", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Camp_per_result", "{'winner':" + std::to_string(kOwnId) +
                                         ",'loser':" + std::to_string(kRivalId) +
                                         ",'w_win_streak':1,'l_win_streak':0}");
  });
  // An empty final_watch leaves Camp.Final_watch unanswered.
  if (!final_watch.empty()) a.f.game.Reply("Camp.Final_watch", "Camp.Final_watch", final_watch);
  a.f.game.Reply("Camp.Final_support", "Camp.Final_support", "{}");
}

const std::vector<std::string> kJoin = {"Town.Leave", "Camp.Get_sides_info", "Camp.Join"};
const std::vector<std::string> kBackToPoint = {"Town.Enter", "Town.Move"};

std::vector<std::string> Joined(std::vector<std::string> middle) {
  std::vector<std::string> all = kJoin;
  all.insert(all.end(), middle.begin(), middle.end());
  all.insert(all.end(), kBackToPoint.begin(), kBackToPoint.end());
  return all;
}

// The player must end strictly past the point on both axes and within 100 units of it.
void ExpectAtThePoint(const ActivityFixture& a) {
  EXPECT_GT(a.s->player.at_x, kPointX);
  EXPECT_LE(a.s->player.at_x, kPointX + 100);
  EXPECT_GT(a.s->player.at_y, kPointY);
  EXPECT_LE(a.s->player.at_y, kPointY + 100);
}

TEST(RunCamp, EachClosedGateSendsNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
  };
  // Each case closes a single gate, and window_after is the window value RunCamp must leave.
  // Moving the clock back 700 s from 12:00 puts it 100 s before the 11:50 opening, so 100 is
  // recorded. Adding 3 h puts it at 15:00, past the 12:50 end, so -1 is recorded. A window already
  // counting down or closed keeps its value.
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("剑气之争", 51); }, 0},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("剑气之争"); }, 0},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动剑气之争", false); }, 0},
      {"counting down", [](ActivityFixture& a) { a.S().events.camp.window = 30; }, 30},
      {"closed", [](ActivityFixture& a) { a.S().events.camp.window = -1; }, -1},
      {"no window today", [](ActivityFixture& a) { a.S().timers.server_clock += 3 * 3600; }, -1},
      {"the window opens in 100 s", [](ActivityFixture& a) { a.S().timers.server_clock -= 700; },
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, {{1, 0}});
    c.close(a);
    RunCamp(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[剑气之争]"}).empty());
    EXPECT_EQ(a.S().events.camp.window, c.window_after);
  }
}

TEST(RunCamp, JoinsFightsAMatchAndSupportsACampInTheFinal) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> before;
    int joined_with;
    int side_after;
  };
  const Case cases[] = {
      {"after the start the server chooses", [](ActivityFixture&) {}, -1, 1},
      {"after the announcement only, every window open",
       [](ActivityFixture& a) {
         a.S().events.camp.window = -1;
         a.Setting("活动计划外", true);
         a.OpenWindow(2, 20, 0, 1800);  // not open now: only the setting opens it
         a.f.game.Push("Notify.Activity_remind",
                       "{'reminds':[{'activity_type':2,'time':" +
                           std::to_string(activities::testing::kNoon + 600) + "}],'camp_side':0}");
         platform::WaitPumpingUntil(a.f.clock, 2000,
                                    [&a] { return a.S().events.camp.window == 0; });
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, {{1, 0}});
    c.before(a);
    ASSERT_EQ(a.S().events.camp.window, 0);

    RunCamp(a.s);

    // The second Camp.Start_match gets the default {0, 0}, which leads straight into the final.
    EXPECT_EQ(a.Requests(), Joined({"Camp.Start_match", "Camp.Start_battle", "Battle.Start_ready",
                                    "Battle.Next_round", "Camp.Start_match", "Camp.Final_watch",
                                    "Camp.Final_support"}));
    EXPECT_EQ(protocol::JsonMemberInt(a.Last("Camp.Join"), "camp_side"), c.joined_with);
    // Side 0 is supported because Play's default final gives it a best streak of 5 against side
    // 1's 4.
    EXPECT_EQ(protocol::JsonMemberInt(a.Last("Camp.Final_support"), "camp_side"), 0);
    EXPECT_EQ(a.Lines({"[剑气之争]"}),
              (std::vector<std::string>{"[剑气之争]进入剑气之争", "[剑气之争]开始匹配",
                                        "[剑气之争]开始挑战", "[剑气之争]挑战胜利,连赢:1",
                                        "[剑气之争]支持剑宗"}));
    EXPECT_EQ(a.Lines({"[战斗]开始"}).size(), 1u);
    const session::CampContestBlock& camp = a.S().events.camp;
    EXPECT_EQ(camp.camp_side, c.side_after);
    EXPECT_EQ(camp.stage, 4);
    EXPECT_EQ(camp.window, 0) << "the contest is never done by the routine";
    EXPECT_EQ(protocol::JsonMemberInt64(camp.opponent, "player_id"), kRivalId);
    ExpectAtThePoint(a);
  }
}

TEST(RunCamp, AStartPushedWithTheOpponentIsFoughtAtOnce) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a, {{1, 0}}, FinalWatch(-1, {{0, {5, 3}}, {1, {4}}}), Start::kWithOpponent);
  int64_t asked_at = 0;
  int64_t first_round_at = 0;
  // These handlers only timestamp the requests. first_round_at keeps the first Battle.Start_ready
  // time, so the gap measured is from the unanswered request to the first round.
  a.f.game.On("Camp.Start_battle",
              [&](FakeGameServer&, const ReceivedRequest&) { asked_at = a.Now(); });
  a.f.game.On("Battle.Start_ready", [&](FakeGameServer&, const ReceivedRequest&) {
    if (first_round_at == 0) first_round_at = a.Now();
  });

  RunCamp(a.s);

  EXPECT_EQ(a.Requests(), Joined({"Camp.Start_match", "Camp.Start_battle", "Battle.Start_ready",
                                  "Battle.Next_round", "Camp.Start_match", "Camp.Final_watch",
                                  "Camp.Final_support"}));
  EXPECT_EQ(a.Lines({"[战斗]开始"}).size(), 1u);
  EXPECT_EQ(a.Lines({"[剑气之争]挑战胜利"}).size(), 1u);
  // The unanswered Camp.Start_battle holds the fight up by its own 8 s wait and the
  // runner's own pauses only.
  ASSERT_GT(first_round_at, 0);
  EXPECT_LE(first_round_at - asked_at, 15'000);
  EXPECT_EQ(a.S().events.camp.stage, 4);
}

TEST(RunCamp, ARefusedMatchWaitsItsCappedCoolDownAndAsksOnceMore) {
  struct Case {
    const char* name;
    std::vector<Match> matches;
    int window_minutes;  // from 11:50
    std::vector<std::string> middle;
    int64_t min_gap_ms, max_gap_ms;  // between the two match requests
  };
  // In the huge cool-down case the wait is capped at kCampCoolDownCapSeconds, with up to 1.5 s of
  // slack. With 13 minutes the window ends before the cool-down does, so the only match request is
  // the first one.
  const Case cases[] = {
      {"a 30 s cool-down",
       {{0, 30}, {0, 30}},
       60,
       {"Camp.Start_match", "Camp.Start_match"},
       29'000,
       31'500},
      {"no cool-down: the final",
       {{0, 0}},
       60,
       {"Camp.Start_match", "Camp.Final_watch", "Camp.Final_support"},
       0,
       0},
      {"a huge cool-down ends at the cap",
       {{0, 2'000'000'000}, {0, 30}},
       60,
       {"Camp.Start_match", "Camp.Start_match"},
       kCampCoolDownCapSeconds * 1000,
       kCampCoolDownCapSeconds * 1000 + 1500},
      {"the window closing ends the cool-down",
       {{0, 2'000'000'000}},
       13,
       {"Camp.Start_match"},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // Existing windows are cleared so that only the window of the chosen length applies.
    a.windows.clear();
    a.OpenWindow(2, 11, 50, c.window_minutes * 60);
    Play(a, c.matches);
    std::vector<int64_t> asked;
    a.f.game.On("Camp.Start_match",
                [&](FakeGameServer&, const ReceivedRequest&) { asked.push_back(a.Now()); });
    const int64_t before = a.Now();

    RunCamp(a.s);

    EXPECT_EQ(a.Requests(), Joined(c.middle));
    // The gap is checked only when two match requests were sent.
    if (asked.size() == 2) {
      EXPECT_GE(asked[1] - asked[0], c.min_gap_ms);
      EXPECT_LE(asked[1] - asked[0], c.max_gap_ms);
    }
    if (c.window_minutes == 13) {
      // The window ends at 12:03, three minutes after the run began.
      EXPECT_GE(a.Now() - before, 180'000);
      EXPECT_LE(a.Now() - before, 185'000);
      EXPECT_EQ(a.S().events.camp.window, -1);
    }
    ExpectAtThePoint(a);
  }
}

TEST(RunCamp, TheFinalSupportsTheSideOfTheLongerBestStreak) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::vector<int>>> sides;
    int side;
  };
  // Each side's best top streak is compared. A tie or no tops at all goes to side 1. Repeated
  // entries for one side merge, so side 0's 6 beats side 1's 3. Side 2 is ignored, so its 9 does
  // not count and side 1 wins with 1.
  const Case cases[] = {
      {"sword 5 against gas 4", {{0, {5, 3}}, {1, {4}}}, 0},
      {"equal", {{0, {4}}, {1, {4, 2}}}, 1},
      {"no tops", {{0, {}}, {1, {}}}, 1},
      {"two entries of one side merge", {{0, {2}}, {1, {3}}, {0, {6}}}, 0},
      {"only sides 0 and 1 count", {{2, {9}}, {1, {1}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseCampToSupport(Json(FinalWatch(-1, c.sides))), c.side);
  }
}

TEST(RunCamp, NoSupportWhenTheFinalHasOneOrTheAnswerNone) {
  struct Case {
    const char* name;
    std::string final_watch;  // empty: unanswered
  };
  const Case cases[] = {
      {"support already given", FinalWatch(0, {{0, {5}}, {1, {4}}})},
      {"no answer, no support member", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // The match answer {0, 0} goes straight to the final. The only expected log line is the entry
    // line.
    Play(a, {{0, 0}}, c.final_watch);
    RunCamp(a.s);
    EXPECT_EQ(a.Requests(), Joined({"Camp.Start_match", "Camp.Final_watch"}));
    EXPECT_EQ(a.Lines({"[剑气之争]"}), std::vector<std::string>{"[剑气之争]进入剑气之争"});
    ExpectAtThePoint(a);
  }
}

TEST(RunCamp, AMissingEndNotificationStillEndsTheRunWithTheWindow) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.windows.clear();
  // The run starts at 12:00, so the window closes 300 s later. That is where the bounds 300'000 to
  // 305'000 ms come from.
  a.OpenWindow(2, 11, 50, 15 * 60);  // until 12:05
  // Matches are sought, an opponent never comes and the contest never ends.
  a.PlayTown();
  a.f.game.Reply("Camp.Join", "Camp.Join",
                 "{'camp_side':1,'win':0,'lost':0,'max_win_streak':0,'win_streak':0,'coins':0,"
                 "'fame':0}");
  a.f.game.Reply("Camp.Start_match", "Camp.Start_match", "{'ok':1,'cd_time':0}");
  const int64_t before = a.Now();

  RunCamp(a.s);

  EXPECT_GE(a.Now() - before, 300'000);
  EXPECT_LE(a.Now() - before, 305'000);
  EXPECT_EQ(a.Requests(), Joined({"Camp.Start_match"}));
  EXPECT_EQ(a.S().events.camp.window, -1);
  ExpectAtThePoint(a);
}

TEST(RunCamp, TheContestsEndWhileAnOpponentIsAwaitedEndsTheRunAndStaysEnded) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.PlayTown();
  a.f.game.Reply("Camp.Join", "Camp.Join",
                 "{'camp_side':1,'win':0,'lost':0,'max_win_streak':0,'win_streak':0,'coins':0,"
                 "'fame':0}");
  a.f.game.On("Camp.Start_match", [](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Camp.Start_match", "{'ok':1,'cd_time':0}"));
    // The end notification arrives 2 s after the match starts, while the opponent is still
    // awaited. Side 1 is reported as the winner.
    g.SendLater(2000, g.Frame("Notify.Activity_end", "{'activity_type':2,'camp_win_side':1}"));
  });

  RunCamp(a.s);

  EXPECT_EQ(a.Requests(), Joined({"Camp.Start_match"}));
  EXPECT_EQ(a.Lines({"[剑气之争]"}),
            (std::vector<std::string>{"[剑气之争]进入剑气之争", "[剑气之争]开始匹配",
                                      "[剑气之争]气宗胜利"}));
  // The schedule still has the window open: the server's end stands all the same.
  EXPECT_EQ(a.S().events.camp.window, -1);
  EXPECT_EQ(a.S().events.camp.stage, 0);
  // A second run sends nothing new, because the window stays -1 after the server's end.
  RunCamp(a.s);
  EXPECT_EQ(a.Requests(), Joined({"Camp.Start_match"}));
}

TEST(RunCamp, ALostLinkOrANewLoginEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, {{1, 0}});
    // RunCamp gets its own copy of the session pointer, held by the test for the whole run.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    // While the opponent is awaited.
    a.EndAfter("Camp.Start_match", 1500, c.end);
    const int64_t before = a.Now();

    RunCamp(routine_session);

    EXPECT_LT(a.Now() - before, 10'000);
    EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Town.Leave", "Camp.Get_sides_info",
                                                      "Camp.Join", "Camp.Start_match"}));
    EXPECT_EQ(a.Lines({"[剑气之争]"}),
              (std::vector<std::string>{"[剑气之争]进入剑气之争", "[剑气之争]开始匹配"}));
  }
}

}  // namespace
}  // namespace events
