/*
 * Tests the guild school handler: how each pushed or answered action changes the session's guild
 * school block, the shared answer slot and the log, and how a pushed question gets answered
 * automatically. Words snapshots those fields, so each case states only what should differ from
 * Prepare's state. The quiz tests run a SchoolGame with a fake server and a question table. There
 * a question waits a delay chosen from its index and the delay setting, looks up the right answer
 * text by question id, matches it to one of the four choices and sends that choice's index.
 */
#include "handlers/group_school_handlers.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "platform/event_pump.h"
#include "session/settings_access.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::LogLines;
using testing::SetTable;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

using Lines = std::vector<std::string>;
// 2^53 + 1, which a double cannot hold exactly, so an id compared through a double would not match
// the own-seat entries below.
constexpr int64_t kOwnId = 9007199254740993;

// Every field the school handler may write, compared as a whole: the block's fields, the
// received-answer flag, and the first shared slot as text.
struct Words {
  int32_t window, delay, sit_state, seat, ended, index, chosen, id;
  std::string a, b, c, d;
  int32_t answered;
  std::string shared;  // the first shared answer slot
  bool operator==(const Words&) const = default;
};

Words Capture(const session::GameSession& s) {
  const session::GuildSchoolBlock& b = s.events.guild_school;
  return {b.window,
          b.delay,
          b.sit_state,
          b.seat,
          b.ended,
          b.question_index,
          b.chosen_answer,
          b.question_id,
          b.answer_a,
          b.answer_b,
          b.answer_c,
          b.answer_d,
          s.responses.answered,
          testing::Text(s.responses.shared_answer)};
}

void PrintTo(const Words& w, std::ostream* os) {
  *os << "window " << w.window << " delay " << w.delay << " state " << w.sit_state << " seat "
      << w.seat << " ended " << w.ended << " index " << w.index << " chosen " << w.chosen << " id "
      << w.id << " answers " << w.a << "/" << w.b << "/" << w.c << "/" << w.d << " answered "
      << w.answered << " shared " << w.shared;
}

// Sets nonzero values so a change or reset by the handler shows in Capture. The server clock of
// 1000 is what open times are measured from, and the player id lets seat and together notices
// recognise the player.
void Prepare(session::GameSession& s) {
  s.player.player_id = kOwnId;
  s.timers.server_clock = 1000;
  session::GuildSchoolBlock& b = s.events.guild_school;
  b.window = 50;
  b.seat = 3;
  b.chosen_answer = 2;
  b.question_id = 77;
  s.responses.shared_answer = Answer("{'old':1}");
}

// Answer with result 0 compares key_index with the prepared chosen answer 2 to log right or wrong.
// Results 0, 3, 4 and unknown clear the question id, while 1 and 2 keep it. Notify_school_open
// sets the window to open_time minus the server clock: 1090 - 1000 = 90 s, logged as 00:01:30, or
// 0 with a starting-now line once the time has passed (900). Sit_down result 0 marks the answer
// received, and result 3 closes the window with -1.
TEST(GroupSchoolHandlers, EachActionWritesTheBlockAndLog) {
  struct Case {
    const char* name;
    const char* action;
    const char* answer;
    std::function<void(Words&)> change;
    Lines log;
  };
  // Expected state after an answer that settles the question: its id cleared to 0.
  const auto cleared = [](Words& w) { w.id = 0; };
  const std::vector<Case> cases = {
      {"right answer", "Answer", "{'result':0,'key_index':2}", cleared, {"[帮派学院]回答正确"}},
      {"wrong answer", "Answer", "{'result':0,'key_index':1}", cleared, {"[帮派学院]回答错误"}},
      {"preparing", "Answer", "{'result':1}", nullptr, {"[帮派学院]回答失败,准备时间，不可答题"}},
      {"stunned",
       "Answer",
       "{'result':2}",
       nullptr,
       {"[帮派学院]回答失败,当前不能答题,您处于眩晕状态，思维迟钝"}},
      {"answered before",
       "Answer",
       "{'result':3}",
       cleared,
       {"[帮派学院]回答失败,您已回答过该题目"}},
      {"robbed", "Answer", "{'result':4}", cleared, {"[帮派学院]回答失败,该题目已被抢答"}},
      {"other result", "Answer", "{'result':7}", cleared, {"[帮派学院]回答失败7"}},
      {"enter",
       "Enter",
       "{'question_index':4,'question_id':12,'answer_a':'甲','answer_b':'乙','answer_c':3,"
       "'answer_d':'丁'}",
       [](Words& w) {
         w.index = 4;
         w.id = 12;
         w.a = "甲";
         w.b = "乙";
         // A numeric choice is stored as its digits.
         w.c = "3";
         w.d = "丁";
         // Enter also keeps its answer in the shared slot, replacing the prepared one.
         w.shared = R"({"question_index":4,"question_id":12,"answer_a":"甲","answer_b":"乙",)"
                    R"("answer_c":3,"answer_d":"丁"})";
       },
       {}},
      // A pushed question stores its words only: a routine may be waiting on the slot.
      {"pushed question",
       "Notify_question_info",
       "{'question_index':5,'question_id':13,'answer_a':'子','answer_b':'丑','answer_c':'寅',"
       "'answer_d':'卯'}",
       [](Words& w) {
         w.index = 5;
         w.id = 13;
         w.a = "子";
         w.b = "丑";
         w.c = "寅";
         w.d = "卯";
       },
       {}},
      {"end", "Notify_end", "{}", [](Words& w) { w.ended = 1; }, {}},
      {"own seat",
       "Notify_player_sit",
       "{'pid':9007199254740993,'state':0,'delay':9,'pos':7}",
       [](Words& w) {
         // Delay and seat come from the player's own notice; its state 0 equals the default, and a
         // notice for another pid is ignored.
         w.delay = 9;
         w.seat = 7;
       },
       {}},
      {"another's seat", "Notify_player_sit", "{'pid':5,'state':1,'delay':9,'pos':7}", nullptr, {}},
      {"school opens later",
       "Notify_school_open",
       "{'open_time':1090}",
       [](Words& w) { w.window = 90; },
       {"[帮派学院]课堂00:01:30后开课"}},
      {"school opens now",
       "Notify_school_open",
       "{'open_time':900}",
       [](Words& w) { w.window = 0; },
       {"[帮派学院]课堂马上开课了"}},
      {"together, own entry second",
       "Notify_together_answer_info",
       "{'answer_info':[{'pid':5,'state':1,'delay':1},{'pid':9007199254740993,'state':1,"
       "'delay':20},{'pid':9007199254740993,'state':2,'delay':30}]}",
       [](Words& w) {
         // Only the first own entry counts: state 1 and delay 20 are taken, and the later own
         // entry with state 2 is skipped.
         w.sit_state = 1;
         w.delay = 20;
       },
       {}},
      {"together without the player",
       "Notify_together_answer_info",
       "{'answer_info':[{'pid':5,'state':1,'delay':1}]}",
       nullptr,
       {}},
      {"sat down",
       "Sit_down",
       "{'result':0}",
       [](Words& w) { w.answered = 1; },
       {"[帮派学院]坐下成功"}},
      {"no school", "Sit_down", "{'result':1}", nullptr, {"[帮派学院]坐下失败,答题活动未开启"}},
      {"seat taken",
       "Sit_down",
       "{'result':2}",
       nullptr,
       {"[帮派学院]坐下失败,该位置已有玩家入座"}},
      {"week used up",
       "Sit_down",
       "{'result':3}",
       [](Words& w) { w.window = -1; },
       {"[帮派学院]坐下失败,本周只能参加两次活动"}},
      {"other sit result", "Sit_down", "{'result':5}", nullptr, {"[帮派学院]坐下失败5"}},
      {"rob info", "Notify_rob_answer_info", "{}", nullptr, {}},
      {"unknown", "Notify_use_rune", "{'result':3}", nullptr, {}},
  };
  HandlerProgram h;
  // One HandlerProgram serves all cases, so before each one the session is replaced, prepared
  // again and the UI runs cleared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    Prepare(s);
    h.program.ui.runs.clear();
    Words want = Capture(s);
    if (c.change) c.change(want);
    HandleGroupSchoolResponse(s, c.action, Answer(c.answer));
    EXPECT_EQ(Capture(s), want);
    EXPECT_EQ(LogLines(h.program.ui), c.log);
  }
}

// A game with the switches installed, the player seated with the quiz on.
struct SchoolGame {
  // Loads the protocol, registers handlers, prepares the session and switches the automatic school
  // on. The question table's answer is ' 一 ' with surrounding spaces for 12, a text no choice
  // carries for 13, and the number 5 for 14.
  SchoolGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    Prepare(*g.session);
    session::SetSettingBool(g.session->settings, "自动帮派学院", true);
    SetTable("GroupSchoolQuestionList",
             "{'12':[12,0,0,'天有几日',' 一 '],'13':[13,0,0,'问二','无此答'],"
             "'14':[14,0,0,'问三',5]}");
  }
  // Unregisters every routed module so handlers registered here do not reach the next test.
  ~SchoolGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  ConnectedGame g;
  bool loaded = false;
};

// Builds a question notice whose choices are fixed except C, whose text is given.
std::string Question(int index, int id, const char* c) {
  return "{'question_index':" + std::to_string(index) + ",'question_id':" + std::to_string(id) +
         ",'answer_a':'甲','answer_b':'乙','answer_c':'" + c + "','answer_d':'丁'}";
}

// Index 3 waits 5.5 s whatever the delay setting, while index 11 waits the setting in seconds, or
// 500 ms when it is 0. A question whose stored answer matches choice C exactly, spaces included,
// is logged with its four choices and sent as answer_index 2. No match, including the numeric
// answer of row 14, logs the not-found line and sends nothing. A stunned seat or no seat returns
// at once with no wait.
TEST(GroupSchoolQuiz, WaitsByIndexAndAnswersWithTheRightLetter) {
  struct Case {
    const char* name;
    int index;
    int delay_setting;
    int sit_state;
    int seat;
    int id;
    int64_t wait_ms;  // 0: nothing waits or is sent
    std::vector<std::string> sent;
    Lines log;
  };
  const Case cases[] = {
      {"early question",
       3,
       2,
       0,
       3,
       12,
       5500,
       {"Group_school.Answer"},
       {"[帮派学院]第3题：天有几日", "[帮派学院]A、甲", "[帮派学院]B、乙", "[帮派学院]C、 一 ",
        "[帮派学院]D、丁", "[帮派学院]答题：C"}},
      {"late question, set delay", 11, 2, 0, 3, 12, 2000, {"Group_school.Answer"}, {}},
      {"late question, no delay", 11, 0, 0, 3, 12, 500, {"Group_school.Answer"}, {}},
      {"no answer matches", 3, 0, 0, 3, 13, 5500, {}, {}},
      {"answer of another kind", 3, 0, 0, 3, 14, 5500, {}, {}},
      {"stunned seat", 3, 0, 1, 3, 12, 0, {}, {}},
      {"no seat", 3, 0, 0, 0, 12, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SchoolGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    session::GameSession& s = *r.g.session;
    session::SetSettingInt(s.settings, "帮派学院延时", c.delay_setting);
    s.events.guild_school.sit_state = c.sit_state;
    s.events.guild_school.seat = c.seat;
    // Marked ended beforehand, so the check below can see that only the no-seat case resets it.
    s.events.guild_school.ended = 1;
    // Primes the server so a sent Answer completes with key_index 2, the correct outcome for
    // choice C.
    r.g.server.Answer("Group_school.Answer", "Group_school.Answer", "{'result':0,'key_index':2}");
    const int64_t start = r.g.Now();
    HandleGroupSchoolResponse(s, "Notify_question_info", Answer(Question(c.index, c.id, " 一 ")));
    const int64_t waited = r.g.Now() - start;
    EXPECT_EQ(s.events.guild_school.question_index, c.index);
    EXPECT_EQ(s.events.guild_school.answer_c, " 一 ");
    EXPECT_EQ(r.g.server.RequestKeys(), c.sent);
    if (c.wait_ms == 0) {
      EXPECT_LT(waited, 100);
      EXPECT_EQ(LogLines(r.g.program.ui), Lines{});
      // Without a seat the handler resets ended to 0; a stunned seat leaves it at 1.
      EXPECT_EQ(s.events.guild_school.ended, c.seat == 0 ? 0 : 1);
      continue;
    }
    // The wait is measured around the handler call, which has already sent by the time it returns,
    // and is allowed a second of slack.
    EXPECT_GE(waited, c.wait_ms);
    EXPECT_LT(waited, c.wait_ms + 1000);
    const Lines log = LogLines(r.g.program.ui);
    ASSERT_GE(log.size(), 6u);
    if (!c.log.empty()) {
      EXPECT_EQ(Lines(log.begin(), log.begin() + 6), c.log);
    }
    if (c.sent.empty()) {
      EXPECT_EQ(log.back(), "[帮派学院]未找到ID=" + std::to_string(c.id) + "答案");
    } else {
      // C is the third choice, sent as zero-based index 2 and kept as the chosen answer.
      EXPECT_EQ(protocol::JsonToText(r.g.server.requests()[0].fields), R"({"answer_index":2})");
      EXPECT_EQ(s.events.guild_school.chosen_answer, 2);
      EXPECT_EQ(log.back(), "[帮派学院]回答正确");
    }
  }
}

// The setting is the position of its combo's item: 延时5秒 waits 5 s, and a value typed
// by hand waits no longer than the combo's last item, as the routine's pause does.
TEST(GroupSchoolQuiz, ALateQuestionWaitsTheDelayWithinTheCombosItems) {
  // Setting 5 waits 5 s, and anything larger is held at 5 s, including INT32_MAX, whose count in
  // milliseconds would not fit 32 bits. A negative setting waits 500 ms, as 0 does in the test
  // above.
  const std::pair<int32_t, int64_t> cases[] = {{5, 5000},
                                               {6, 5000},
                                               {2147483, 5000},
                                               {std::numeric_limits<int32_t>::max(), 5000},
                                               {-3, 500}};
  HandlerProgram h;
  for (const auto& [setting, want_ms] : cases) {
    SCOPED_TRACE(setting);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    Prepare(s);
    session::SetSettingBool(s.settings, "自动帮派学院", true);
    session::SetSettingInt(s.settings, "帮派学院延时", setting);
    const int64_t start = h.program.clock.MonotonicMs();
    HandleGroupSchoolResponse(s, "Notify_question_info", Answer(Question(11, 99, "丙")));
    const int64_t waited = h.program.clock.MonotonicMs() - start;
    EXPECT_GE(waited, want_ms);
    EXPECT_LT(waited, want_ms + 1000);
  }
}

// The first question waits 5.5 s; the second comes from the server after 1 s, is kept, and is
// answered from the event loop after the first handler returned. Each is answered from its own
// choices: C (index 2) for question 12 and D (index 3) for question 15, each letter logged once.
TEST(GroupSchoolQuiz, AQuestionArrivingDuringTheWaitIsAnsweredAfterWithItsOwnWords) {
  SchoolGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  r.g.server.Answer("Group_school.Answer", "Group_school.Answer", "{'result':0,'key_index':0}");
  // The second question's texts would make the first one's right answer the wrong letter.
  r.g.server.SendLater(1000, r.g.server.Frame("Group_school.Notify_question_info",
                                              "{'question_index':4,'question_id':15,"
                                              "'answer_a':' 一 ','answer_b':'乙','answer_c':'丙',"
                                              "'answer_d':'终'}"));
  // Replaces the SchoolGame table so question 15 has a row with its answer.
  SetTable("GroupSchoolQuestionList", "{'12':[12,0,0,'问一',' 一 '],'15':[15,0,0,'问二','终']}");
  HandleGroupSchoolResponse(s, "Notify_question_info", Answer(Question(3, 12, " 一 ")));
  // The kept question is answered from the event loop once the first one returned.
  EXPECT_EQ(r.g.server.requests().size(), 1u);
  platform::WaitPumpingUntil(r.g.program.clock, 10000,
                             [&] { return r.g.server.requests().size() >= 2; });
  platform::WaitPumpingEvents(r.g.program.clock, 500);
  ASSERT_EQ(r.g.server.requests().size(), 2u);
  EXPECT_EQ(protocol::JsonMemberInt(r.g.server.requests()[0].fields, "answer_index"), 2);
  EXPECT_EQ(protocol::JsonMemberInt(r.g.server.requests()[1].fields, "answer_index"), 3);
  const Lines log = LogLines(r.g.program.ui);
  EXPECT_EQ(std::count(log.begin(), log.end(), "[帮派学院]答题：C"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "[帮派学院]答题：D"), 1);
  EXPECT_EQ(s.events.guild_school.question_index, 4);
  EXPECT_EQ(s.events.guild_school.question_id, 0);  // settled by the second answer
}

}  // namespace
}  // namespace handlers
