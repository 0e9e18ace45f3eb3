/*
 * Checks FirstFreeSeat on seat lists and drives RunGroupSchool against a FakeGameServer through
 * ActivityFixture. SchoolClass writes the Enter answer, and SchoolServer scripts Enter, Sit_down
 * and Answer. Arm gives the player a guild, turns the setting on and loads a two-row question
 * list. Runs follow Arm, then Play, then any handler a case adds, then RunGroupSchool. The checks
 * read the received request keys, the seat and answer index sent, times on the program clock, the
 * [帮派学院] log lines and the guild_school block.
 */
#include "activities/events/run_group_school.h"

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
using activities::testing::kNoon;
using activities::testing::kOwnId;
using activities::testing::kRivalId;
using activities::testing::kTownId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Has a row whose answer, 西, is answer_c, so the right answer index is 2.
constexpr int kQuestionId = 31;
// Has no row in the question list.
constexpr int kNoRowId = 32;
// Has a row whose answer is not among the four offered, so, like 32, it falls back to A, index 0.
constexpr int kUnmatchedId = 33;

// The class as the Enter answer gives it: opened at `open`, its first question, and
// the seats already taken by others.
struct SchoolClass {
  // By the timing cases, the routine answers no sooner than 305 s after open_time. Entering at
  // noon with this open means that time is already reached, so only the 60 s seated counts.
  int64_t open = kNoon - 305;
  int question_id = kQuestionId;
  // Matches the index the re-pushed question carries in the pause test.
  int question_index = 3;
  // Seats held by others; the first free one, 3, is where the player sits.
  std::vector<int> taken = {1, 2, 4};

  // Gives the seated players the pids kRivalId, kRivalId + 2 and so on, never the player's own.
  std::string Text() const {
    std::string players;
    for (size_t i = 0; i < taken.size(); ++i) {
      players += std::string(i ? "," : "") + "{'pos':" + std::to_string(taken[i]) +
                 ",'pid':" + std::to_string(kRivalId + 2 * static_cast<int64_t>(i)) +
                 ",'state':0,'delay':0}";
    }
    // end_time is 1200 s after open_time, which bounds how long the routine stays.
    return "{'end_time':" + std::to_string(open + 1200) + ",'open_time':" + std::to_string(open) +
           ",'question_index':" + std::to_string(question_index) +
           ",'question_id':" + std::to_string(question_id) +
           ",'answer_a':'东','answer_b':'南','answer_c':'西','answer_d':'北','players':[" +
           players + "]}";
  }
};

// The seat notification for the player's own pid at pos.
std::string PlayerSit(int pos) {
  return "{'pid':" + std::to_string(kOwnId) + ",'state':0,'delay':0,'pos':" + std::to_string(pos) +
         "}";
}

std::string Question(int id, int index) {
  return "{'question_index':" + std::to_string(index) + ",'question_id':" + std::to_string(id) +
         ",'answer_a':'东','answer_b':'南','answer_c':'西','answer_d':'北'}";
}

// The player in a guild with the quiz on; the question list knows question 31 (its
// right answer is 西, answer C) and 33 (whose answer is none of the four).
void Arm(ActivityFixture& a) {
  // Nonzero; the no-guild gate sets it to 0.
  a.S().group.group_id = 2'000'000'001;
  a.Setting("自动帮派学院", true);
  a.S().events.guild_school.window = 0;
  // Keys are question ids as text. The last element of a row is the right answer's text, matched
  // against answer_a to answer_d.
  a.SetTable("GroupSchoolQuestionList",
             Json("{'31':[31,0,0,'日落何方？','西'],'33':[33,0,0,'风从何来？','中']}"));
}

// The school's server: the class on Enter (and `after_enter` then), a free seat taken
// with the seat notification after it, every answer right, and with `end_on_answer`
// the class's end pushed after the answer.
struct SchoolServer {
  SchoolClass school;
  std::function<void(FakeGameServer&)> after_enter;
  bool end_on_answer = true;

  void Play(ActivityFixture& a) const {
    a.PlayTown();
    FakeGameServer& g = a.f.game;
    g.On("Group_school.Enter",
         [school = school, after_enter = after_enter](FakeGameServer& s, const ReceivedRequest& r) {
           s.SendToClient(r.client, s.Frame("Group_school.Enter", school.Text()));
           if (after_enter) after_enter(s);
         });
    g.On("Group_school.Sit_down", [](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client, s.Frame("Group_school.Sit_down", "{'result':0}"));
      // The reply comes before the push, and both use the seat the request asked for.
      s.Push("Group_school.Notify_player_sit", PlayerSit(protocol::JsonMemberInt(r.fields, "pos")));
    });
    g.On("Group_school.Answer", [end = end_on_answer](FakeGameServer& s, const ReceivedRequest& r) {
      // key_index echoes the sent answer_index, so every answer is judged right.
      s.SendToClient(
          r.client,
          s.Frame("Group_school.Answer",
                  "{'result':0,'key_index':" +
                      std::to_string(protocol::JsonMemberInt(r.fields, "answer_index")) + "}"));
      // With end_on_answer, the class ends right after the answer, which sends the routine back to
      // town.
      if (end) s.Push("Group_school.Notify_end", "{}");
    });
  }
};

std::vector<int> Answers(const ActivityFixture& a) {
  std::vector<int> indices;
  for (const auto& r : a.f.game.requests()) {
    if (r.Key() == "Group_school.Answer") {
      indices.push_back(protocol::JsonMemberInt(r.fields, "answer_index"));
    }
  }
  return indices;
}

// The requests that take the player into the class, and those that bring the player back.
const std::vector<std::string> kIntoTheRoom = {"Town.Leave", "Town.Enter", "Group_school.Enter"};
const std::vector<std::string> kBackToTown = {"Town.Leave", "Town.Enter", "Town.Move"};

std::vector<std::string> Then(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Seats run from 1 to 32, and 0 means none is free. The list order does not matter: {4,3,2} still
// gives 1.
TEST(FirstFreeSeat, TheFirstSeatFromOneNoEntrySitsOn) {
  std::vector<int> all;
  for (int pos = 1; pos <= 32; ++pos) all.push_back(pos);
  struct Case {
    const char* name;
    std::vector<int> taken;
    int32_t seat;
  };
  const Case cases[] = {
      {"seats 1, 2 and 4 taken", {1, 2, 4}, 3},
      {"all 32 taken", all, 0},
      {"none taken", {}, 1},
      {"only the first free", {4, 3, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SchoolClass school;
    school.taken = c.taken;
    EXPECT_EQ(FirstFreeSeat(protocol::JsonGetMember(Json(school.Text()), "players")), c.seat);
  }
}

// Each case closes one gate, so nothing may be sent or logged; the window keeps the 0, 90 or -1 it
// was given.
TEST(RunGroupSchool, EachClosedGateSendsNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
  };
  const Case cases[] = {
      {"no guild", [](ActivityFixture& a) { a.S().group.group_id = 0; }, 0},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动帮派学院", false); }, 0},
      {"opens in 90 s", [](ActivityFixture& a) { a.S().events.guild_school.window = 90; }, 90},
      {"done", [](ActivityFixture& a) { a.S().events.guild_school.window = -1; }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    SchoolServer{}.Play(a);
    c.close(a);
    RunGroupSchool(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[帮派学院]"}).empty());
    EXPECT_EQ(a.S().events.guild_school.window, c.window_after);
  }
}

TEST(RunGroupSchool, SitsOnTheFirstFreeSeatAnswersFromTheListAndLeavesWhenTheClassEnds) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);  // no FuncList row and no window of the day: the notifications open the school
  SchoolServer{}.Play(a);
  int64_t sat_at = 0;
  int64_t answered_at = 0;
  a.f.game.On("Group_school.Sit_down", [&](FakeGameServer&, const ReceivedRequest&) {
    sat_at = a.Now();
    // Setting state 2 while seated must not end the class visit; the answer and the way back still
    // follow.
    a.S().state = 2;  // the user stops the loop: the class goes on
  });
  a.f.game.On("Group_school.Answer",
              [&](FakeGameServer&, const ReceivedRequest&) { answered_at = a.Now(); });

  RunGroupSchool(a.s);

  // One sit and one answer, then back to town, with seat 3 and answer index 2 sent.
  EXPECT_EQ(a.Requests(), Then(kIntoTheRoom, Then({"Group_school.Sit_down", "Group_school.Answer"},
                                                  kBackToTown)));
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Group_school.Sit_down"), "pos"), 3);
  EXPECT_EQ(Answers(a), std::vector<int>{2});
  // The answer comes 60 s after sitting, and under 62 s.
  EXPECT_GE(answered_at - sat_at, 60'000);
  EXPECT_LT(answered_at - sat_at, 62'000);
  EXPECT_EQ(
      a.Lines({"[帮派学院]"}),
      (std::vector<std::string>{"[帮派学院]进入课堂", "[帮派学院]找第3个位置坐下",
                                "[帮派学院]坐下成功", "[帮派学院]回答正确", "[帮派学院]退出课堂"}));
  // On leaving, the seat and question are cleared to 0 while the chosen answer 2 stays, and the
  // window closes at -1.
  const session::GuildSchoolBlock& b = a.S().events.guild_school;
  EXPECT_EQ(b.window, -1);
  EXPECT_EQ(b.seat, 0);
  EXPECT_EQ(b.chosen_answer, 2);
  EXPECT_EQ(b.question_id, 0);
  EXPECT_EQ(a.S().player.town_id, kTownId);
  // The way back re-enters the town the player started in.
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Town.Enter"), "town_id"), kTownId);
}

TEST(RunGroupSchool, ThePauseBeforeTheAnswerIsTheDelayItemChosen) {
  struct Case {
    const char* name;
    int32_t setting;
    int64_t pause_ms;
  };
  // Settings past the last item take its delay: 9 waits the same 5000 ms as 5.
  const Case cases[] = {
      {"不延时", 0, 0},
      {"延时5秒, the combo's last item", 5, 5000},
      {"a hand-edited 9: the last item's", 9, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    session::SetSettingInt(a.S().settings, "帮派学院延时", c.setting);
    SchoolServer{}.Play(a);
    int64_t sat_at = 0;
    int64_t answered_at = 0;
    a.f.game.On("Group_school.Sit_down",
                [&](FakeGameServer&, const ReceivedRequest&) { sat_at = a.Now(); });
    a.f.game.On("Group_school.Answer",
                [&](FakeGameServer&, const ReceivedRequest&) { answered_at = a.Now(); });

    RunGroupSchool(a.s);

    EXPECT_EQ(Answers(a), std::vector<int>{2});
    // The 60 s seated, then the delay.
    EXPECT_GE(answered_at - sat_at, 60'000 + c.pause_ms);
    EXPECT_LT(answered_at - sat_at, 62'000 + c.pause_ms);
  }
}

// All 32 seats are taken and no seat notification comes, so there is no Sit_down and no answer;
// the routine waits in the room until the end pushed 10 s on.
TEST(RunGroupSchool, WithEverySeatTakenItAsksForNone) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  SchoolServer server;
  server.school.taken.clear();
  for (int pos = 32; pos >= 1; --pos) server.school.taken.push_back(pos);
  // The class ends ten seconds on.
  server.after_enter = [](FakeGameServer& g) {
    g.SendLater(10'000, g.Frame("Group_school.Notify_end", "{}"));
  };
  server.Play(a);

  RunGroupSchool(a.s);

  EXPECT_EQ(a.Requests(), Then(kIntoTheRoom, kBackToTown));
  EXPECT_EQ(a.Lines({"[帮派学院]"}),
            (std::vector<std::string>{"[帮派学院]进入课堂", "[帮派学院]退出课堂"}));
}

// Question 31 gets index 2. For 32 and 33 the routine answers A, index 0, and logs a line naming
// the id.
TEST(RunGroupSchool, AnswersAnOpenQuestionByItsRowAndAWithoutOne) {
  struct Case {
    const char* name;
    int question_id;
    int index;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the right answer is C", kQuestionId, 2, {}},
      {"no row", kNoRowId, 0, {"[帮派学院]未找到ID=32答案,回答A"}},
      {"a right answer none of the four", kUnmatchedId, 0, {"[帮派学院]未找到ID=33答案,回答A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    SchoolServer server;
    server.school.question_id = c.question_id;
    server.Play(a);

    RunGroupSchool(a.s);

    EXPECT_EQ(Answers(a), std::vector<int>{c.index});
    EXPECT_EQ(a.Lines({"[帮派学院]未找到"}), c.lines);
    EXPECT_EQ(a.S().events.guild_school.chosen_answer, c.index);
  }
}

// Every seat is taken, so the server seats the player by notification a second after entering and
// no Sit_down is sent. Entering 100 s after opening, the routine answers 305 - 100 = 205 s on. At
// 1,100 s there is no question and the class ends at 1,200 s, so it leaves 100 s on. A class that
// ended long ago is left at once. An opening a day ahead puts the end a day ahead too, so
// kGroupSchoolStayLimitMs is what ends the stay.
TEST(RunGroupSchool, WaitsForTheAnsweringTimeAndStaysNoLongerThanTheClassAndItsOwnLimit) {
  struct Case {
    const char* name;
    int64_t entered_after_open;  // seconds, on the server clock
    int question_id;             // 0: no question open
    int64_t min_ms;              // from the Enter request to the answer, else to the leaving
    int64_t max_ms;
  };
  const Case cases[] = {
      {"100 s after the opening: answers 205 s on", 100, kQuestionId, 204'000, 206'000},
      {"at 1,100 s: leaves at the class's end 100 s on", 1100, 0, 98'500, 101'000},
      {"a class over long ago: leaves at once", 86'400, 0, 0, 1000},
      {"an opening a day ahead: leaves at its own limit", -86'400, 0,
       kGroupSchoolStayLimitMs - 2000, kGroupSchoolStayLimitMs + 1000},
  };
  std::vector<int> all;
  for (int pos = 1; pos <= 32; ++pos) all.push_back(pos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    SchoolServer server;
    server.school.open = kNoon - c.entered_after_open;
    server.school.question_id = c.question_id;
    // No seat free: the server seats the player a second after entering.
    server.school.taken = all;
    server.after_enter = [](FakeGameServer& g) {
      g.SendLater(1000, g.Frame("Group_school.Notify_player_sit", PlayerSit(5)));
    };
    server.Play(a);
    int64_t entered_at = 0;
    int64_t answered_at = 0;
    int64_t left_at = 0;
    a.f.game.On("Group_school.Enter",
                [&](FakeGameServer&, const ReceivedRequest&) { entered_at = a.Now(); });
    a.f.game.On("Group_school.Answer",
                [&](FakeGameServer&, const ReceivedRequest&) { answered_at = a.Now(); });
    a.f.game.On("Town.Leave", [&](FakeGameServer&, const ReceivedRequest&) { left_at = a.Now(); });

    RunGroupSchool(a.s);

    EXPECT_EQ(a.Count("Group_school.Sit_down"), 0u);
    EXPECT_EQ(Answers(a), c.question_id ? std::vector<int>{2} : std::vector<int>{});
    // Measured from entering to the answer when there is a question, else to Town.Leave.
    const int64_t took = (c.question_id ? answered_at : left_at) - entered_at;
    EXPECT_GE(took, c.min_ms);
    EXPECT_LE(took, c.max_ms);
    EXPECT_EQ(
        a.Requests(),
        Then(kIntoTheRoom, Then(c.question_id ? std::vector<std::string>{"Group_school.Answer"}
                                              : std::vector<std::string>{},
                                kBackToTown)));
    const std::vector<std::string> lines = a.Lines({"[帮派学院]"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[帮派学院]退出课堂");
    EXPECT_EQ(a.S().events.guild_school.window, -1);
  }
}

// Setting 2, and no end after the answer: the class ends only by the push at 75 s.
TEST(RunGroupSchool, AQuestionTheHandlerTakesUpDuringThePauseIsAnsweredOnce) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingInt(a.S().settings, "帮派学院延时", 2);
  SchoolServer server;
  server.end_on_answer = false;
  server.Play(a);
  // The question is pushed again a second into the routine's pause, which follows the
  // 60 s after sitting down; the handler pauses 5.5 s for it and answers. The class
  // ends a while after.
  a.f.game.On("Group_school.Sit_down", [](FakeGameServer& g, const ReceivedRequest&) {
    g.SendLater(61'000, g.Frame("Group_school.Notify_question_info", Question(kQuestionId, 3)));
    g.SendLater(75'000, g.Frame("Group_school.Notify_end", "{}"));
  });

  RunGroupSchool(a.s);

  // Both the routine's pause and the handler reach question 31, yet it must be answered once, with
  // index 2 and a single choice line for C.
  EXPECT_EQ(Answers(a), std::vector<int>{2});
  EXPECT_TRUE(a.Lines({"[帮派学院]未找到"}).empty());
  const std::vector<std::string> lines = a.Lines({"[帮派学院]答题", "[帮派学院]回答"});
  EXPECT_EQ(lines, (std::vector<std::string>{"[帮派学院]答题：C", "[帮派学院]回答正确"}));
  EXPECT_EQ(a.Lines({"[帮派学院]"}).back(), "[帮派学院]退出课堂");
}

// Both cuts happen at Sit_down, and the run must end within 30 s with nothing sent after it. When
// the link closes, the expected lines still include the seat's success; with a new login even that
// line does not appear.
TEST(RunGroupSchool, EndsQuietlyWhenTheLinkClosesOrANewLoginComes) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> cut;
    std::vector<std::string> requests;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the link closes after the seat's answer",
       [](ActivityFixture& a) {
         a.f.game.On("Group_school.Sit_down",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       Then(kIntoTheRoom, {"Group_school.Sit_down"}),
       {"[帮派学院]进入课堂", "[帮派学院]找第3个位置坐下", "[帮派学院]坐下成功"}},
      {"a new login while seated",
       [](ActivityFixture& a) {
         a.f.game.On("Group_school.Sit_down", [&a](FakeGameServer&, const ReceivedRequest&) {
           session::ReplaceCurrentSession(session::CopySession(*a.s));
         });
       },
       Then(kIntoTheRoom, {"Group_school.Sit_down"}),
       {"[帮派学院]进入课堂", "[帮派学院]找第3个位置坐下"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    SchoolServer{}.Play(a);
    c.cut(a);
    // The routine keeps this reference, so its session lives on after the current one is replaced.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    const int64_t before = a.Now();

    RunGroupSchool(routine_session);

    EXPECT_LT(a.Now() - before, 30'000);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.Lines({"[帮派学院]"}), c.lines);
  }
}

}  // namespace
}  // namespace events
