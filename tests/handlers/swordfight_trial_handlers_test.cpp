/*
 * Drives the sword tournament and trial response handlers through tables of actions, checking
 * which session cells each answer writes and what it logs. Each case starts from a freshly reset
 * session that Prepare fills with distinct nonzero values, captures those cells into a Cells
 * snapshot, applies the case's change to get the expected snapshot, runs the handler on the parsed
 * answer, and compares the whole snapshot and the log lines. A case with no change therefore
 * asserts that the action leaves every captured cell as prepared.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/swordfight_handlers.h"
#include "handlers/trial_handlers.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::LogLines;
using testing::SetTable;
using testing::Text;

using Lines = std::vector<std::string>;

// The sword tournament block and the trial cells.
struct Cells {
  // Plain copies of the session cells a handler may write; JSON cells are held as text so the
  // defaulted equality compares them by content.
  int32_t window, points, group, num, remain_times, buy_times, win_num, matching;
  std::string opponent;
  std::string base_info, shared_answer;
  int32_t refreshes, answered;
  bool operator==(const Cells&) const = default;
};

// Any cell not copied here goes unchecked by every case, since the tables compare only this
// snapshot.
Cells Capture(const session::GameSession& s) {
  const session::SwordTournamentBlock& b = s.events.sword_tournament;
  return {b.window,
          b.points,
          b.group,
          b.num,
          b.remain_times,
          b.buy_times,
          b.win_num,
          b.matching,
          Text(b.opponent),
          Text(s.responses.trial_info),
          Text(s.responses.shared_answer),
          s.counters.trial_refreshes,
          s.responses.answered};
}

// Found by gtest through argument-dependent lookup, so a failed EXPECT_EQ on Cells prints every
// field by name.
void PrintTo(const Cells& c, std::ostream* os) {
  *os << "window " << c.window << " points " << c.points << " group " << c.group << " num " << c.num
      << " remain " << c.remain_times << " buy " << c.buy_times << " win " << c.win_num
      << " matching " << c.matching << " opponent " << c.opponent << " base " << c.base_info
      << " shared " << c.shared_answer << " refreshes " << c.refreshes << " answered "
      << c.answered;
}

struct Case {
  const char* name;
  const char* action;
  const char* answer;
  // Edits the expected snapshot; null means the action must leave every cell as Prepare set it.
  std::function<void(Cells&)> change;
  // The exact log lines of this action alone, since the UI runs are cleared before each case.
  Lines log;
};

// The values differ from each other and from zero, so a handler that writes the wrong field, or
// zeroes one, changes the snapshot; matching is a parameter so a stop can be tried on an idle
// block.
void Prepare(session::GameSession& s, int32_t matching) {
  session::SwordTournamentBlock& b = s.events.sword_tournament;
  b.window = 30;
  b.points = 100;
  b.group = 2;
  b.num = 8;
  b.remain_times = 4;
  b.buy_times = 1;
  b.win_num = 3;
  b.matching = matching;
  b.opponent = Answer("{'player_id':1}");
  s.responses.trial_info = Answer("{'left_refresh_times':1}");
  s.responses.shared_answer = Answer("{'other':1}");
  s.counters.trial_refreshes = 1;
}

void RunTable(const std::function<void(session::GameSession&, const std::string&,
                                       const protocol::JsonValue&)>& handle,
              const std::vector<Case>& cases, int32_t matching = 1) {
  HandlerProgram h;
  // Item names for ids 301 and 302, used by the trial's Auto log; 303 is left out, and the Auto
  // case expects it logged as 0.
  SetTable("ItemList", "{'301':[301,0,0,0,'玄铁剑'],'302':[302,0,0,0,'金疮药']}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    // Resetting the whole session keeps one case's writes, such as answered, from reaching the
    // next.
    s = session::GameSession();
    Prepare(s, matching);
    h.program.ui.runs.clear();
    // want is taken after Prepare, so each change lists only what the action should alter.
    Cells want = Capture(s);
    if (c.change) c.change(want);
    handle(s, c.action, Answer(c.answer));
    EXPECT_EQ(Capture(s), want);
    EXPECT_EQ(LogLines(h.program.ui), c.log);
  }
}

TEST(SwordfightHandlers, EachActionWritesTheBlockAndLog) {
  const std::vector<Case> cases = {
      {"info",
       "Get_info",
       "{'points':300,'group':1,'num':20,'remain_times':10,'buy_times':0,'win_num':7}",
       [](Cells& c) {
         // Get_info copies all six counters and marks the answer received; window, matching and
         // opponent stay as prepared.
         c.points = 300;
         c.group = 1;
         c.num = 20;
         c.remain_times = 10;
         c.buy_times = 0;
         c.win_num = 7;
         c.answered = 1;
       },
       {}},
      {"points won",
       "Num_change",
       "{'num':12,'add_points':5}",
       [](Cells& c) {
         c.num = 12;
         // add_points is added to the prepared 100, giving 105, while num is replaced outright by
         // 12.
         c.points = 105;
       },
       {"[华山论剑]增加积分+5"}},
      {"opponent",
       "Opponent_info",
       "{'player_id':9007199254740993,'nickname':'乙','level':52,'role_id':3}",
       [](Cells& c) {
         // The opponent answer is kept whole; its id above 2^53 must come back digit for digit, so
         // it cannot pass through a double.
         c.opponent = R"({"player_id":9007199254740993,"nickname":"乙","level":52,"role_id":3})";
       },
       {"[华山论剑]匹配到：乙 Lv.52"}},
      {"match started",
       "Start_match",
       "{}",
       [](Cells& c) {
         // Start_match both sets matching and marks the answer received; Stop_match below only
         // clears matching.
         c.answered = 1;
         c.matching = 1;
       },
       {"[华山论剑]开始匹配"}},
      {"match stopped",
       "Stop_match",
       "{}",
       [](Cells& c) { c.matching = 0; },
       {"[华山论剑]停止匹配"}},
      {"fight count", "Fightnum", "{'num':3}", nullptr, {}},
      {"top", "Get_top", "{'points':1}", nullptr, {}},
      {"battle", "Start_battle", "{}", nullptr, {}},
      {"more times", "Add_times", "{'remain_times':9}", nullptr, {}},
  };
  // The last four actions, Fightnum, Get_top, Start_battle and Add_times, must leave every cell
  // and the log untouched, even where their answers carry fields such as remain_times.
  RunTable(HandleSwordfightResponse, cases);
}

TEST(SwordfightHandlers, StopWithoutStartStillLogs) {
  // With matching prepared as 0, Stop_match still logs its line and changes no cell.
  RunTable(HandleSwordfightResponse,
           {{"stop", "Stop_match", "{}", nullptr, {"[华山论剑]停止匹配"}}}, 0);
}

TEST(TrialHandlers, EachActionWritesTheCellsAndLog) {
  // Auto writes no cell; its log lists the item names of all enemies in order, each followed by a
  // semicolon, with 303, absent from ItemList, logged as 0.
  const std::vector<Case> cases = {
      {"auto without items",
       "Auto",
       "{'enemys':[{'items':[]},{'items':[]}]}",
       nullptr,
       {"[试练]自动挑战完成;"}},
      {"auto with items over two enemies",
       "Auto",
       "{'enemys':[{'items':[{'id':301}]},{'items':[]},{'items':[{'id':302},{'id':303}]}]}",
       nullptr,
       {"[试练]自动挑战完成;获得玄铁剑;金疮药;0;"}},
      {"base info",
       "Get_base_info",
       "{'max_enemy_order':4,'max_layer_key':12,'left_refresh_times':2}",
       [](Cells& c) {
         // Get_base_info keeps the whole answer as text and copies left_refresh_times into the
         // refresh counter, the prepared 1 becoming 2.
         c.base_info = R"({"max_enemy_order":4,"max_layer_key":12,"left_refresh_times":2})";
         c.refreshes = 2;
       },
       {}},
      {"trial info",
       "Get_trial_info",
       "{'enemy_order':3}",
       [](Cells& c) { c.shared_answer = R"({"enemy_order":3})"; },
       {}},
      {"refresh", "Refresh", "{}", nullptr, {"[试练]重置成功"}},
      {"awards notified", "Notify_awards", "{'items':[]}", nullptr, {}},
      {"unknown", "Buy", "{}", nullptr, {}},
  };
  // Refresh only logs, leaving the counter at its prepared 1; Notify_awards and the unknown Buy
  // change nothing.
  RunTable(HandleTrialResponse, cases);
}

}  // namespace
}  // namespace handlers
