/*
 * Tests the rabbit invasion and rabbit treasure response switches with table cases. Each case
 * starts from a fresh session filled by Prepare and snapshots the relevant fields into a Rabbits
 * value. It then applies the case's change to that snapshot, runs the handler, and compares the
 * whole snapshot and the log with it. Any field a case does not change must keep Prepare's value,
 * so a stray write fails the comparison.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/rabbit_invade_handlers.h"
#include "handlers/rabbit_treasure_handlers.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::LogLines;
using testing::Text;

using Lines = std::vector<std::string>;

// The rabbit invasion block, the treasure-realm cells and the answered flag.
struct Rabbits {
  // These are flat copies of the session fields, with JSON values held as text, so that the
  // defaulted == compares all of them at once.
  int32_t window, could, is_win, rabbit_lock, could_join, left_secs, taked, award_fames, state;
  std::string rabbits, in_cage;
  std::string treasure_info;
  int32_t raids_left, sweep, answered;
  bool operator==(const Rabbits&) const = default;
};

// Builds the snapshot in the struct's field order. Text turns each JSON value into a string, so
// array contents are compared exactly.
Rabbits Capture(const session::GameSession& s) {
  const session::RabbitInvasionBlock& b = s.events.rabbit_invasion;
  return {b.window,
          b.could,
          b.is_win,
          b.rabbit_lock,
          b.could_join,
          b.left_secs,
          b.taked,
          b.award_fames,
          b.state,
          Text(b.rabbits),
          Text(b.in_cage),
          Text(s.responses.rabbit_treasure_info),
          s.counters.rabbit_treasure_times,
          s.timers.sweep_countdown,
          s.responses.answered};
}

// gtest uses this to print a Rabbits when EXPECT_EQ fails; otherwise it would dump the struct's
// bytes.
void PrintTo(const Rabbits& r, std::ostream* os) {
  *os << "window " << r.window << " could " << r.could << "/" << r.is_win << "/" << r.rabbit_lock
      << " join " << r.could_join << " left " << r.left_secs << " taked " << r.taked << " fames "
      << r.award_fames << " state " << r.state << " rabbits " << r.rabbits << " cage " << r.in_cage
      << " treasure " << r.treasure_info << " raids " << r.raids_left << " sweep " << r.sweep
      << " answered " << r.answered;
}

// change edits the expected snapshot; when it is nullptr, every field must keep its prepared
// value.
struct Case {
  const char* name;
  const char* action;
  const char* answer;
  std::function<void(Rabbits&)> change;
  Lines log;
};

// Sets non-default values everywhere so that each write shows. The rabbits array repeats index 2
// so the injured case can show that only the first match changes.
void Prepare(session::GameSession& s, int32_t window) {
  session::RabbitInvasionBlock& b = s.events.rabbit_invasion;
  b.window = window;
  b.could = 1;
  b.is_win = 1;
  b.rabbit_lock = 1;
  b.could_join = 1;
  b.left_secs = 50;
  b.taked = 1;
  b.award_fames = 9;
  b.state = -1;
  // The repeated index 2 entry is deliberate.
  b.rabbits = Answer("[{'index':1,'injured':0},{'index':2,'injured':0},{'index':2,'injured':0}]");
  b.in_cage = Answer("[{'pid':4}]");
  s.responses.rabbit_treasure_info = Answer("{'times':0,'mission':[]}");
  s.counters.rabbit_treasure_times = 3;
  s.timers.sweep_countdown = 600;
}

// window defaults to 120 and is passed to Prepare; RankEndsAnyCountdown varies it.
void RunTable(const std::function<void(session::GameSession&, const std::string&,
                                       const protocol::JsonValue&)>& handle,
              const std::vector<Case>& cases, int32_t window = 120) {
  HandlerProgram h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    // Replaces the whole session so that one case's writes cannot leak into the next.
    s = session::GameSession();
    Prepare(s, window);
    // Clears the recorded UI runs so that LogLines holds only this case's output.
    h.program.ui.runs.clear();
    Rabbits want = Capture(s);
    if (c.change) c.change(want);
    handle(s, c.action, Answer(c.answer));
    EXPECT_EQ(Capture(s), want);
    EXPECT_EQ(LogLines(h.program.ui), c.log);
  }
}

TEST(RabbitInvadeHandlers, EachActionWritesTheBlockAndLog) {
  const std::vector<Case> cases = {
      {"awards",
       "Awards",
       "{'left_secs':30,'taked':0,'award_fames':400}",
       [](Rabbits& r) {
         r.left_secs = 30;
         r.taked = 0;
         r.award_fames = 400;
       },
       {}},
      {"guild may join",
       "Group_could_join",
       "{'could':0,'is_win':0,'rabbit_lock':0}",
       [](Rabbits& r) { r.could = r.is_win = r.rabbit_lock = 0; },
       {}},
      {"info",
       "Info",
       "{'could_join':0,'left_secs':70,'taked':0,'award_fames':12,'rabbits':[{'index':5,"
       "'injured':1}],'in_cage':[]}",
       [](Rabbits& r) {
         r.could_join = 0;
         r.left_secs = 70;
         r.taked = 0;
         r.award_fames = 12;
         r.rabbits = R"([{"index":5,"injured":1}])";
         r.in_cage = "[]";
       },
       {}},
      {"rabbit injured: the first with that index",
       "Notify_enemy_injured",
       "{'index':2}",
       [](Rabbits& r) {
         // Only the first entry with index 2 turns injured; the second keeps injured 0.
         r.rabbits = R"([{"index":1,"injured":0},{"index":2,"injured":1},{"index":2,"injured":0}])";
       },
       {}},
      {"unknown rabbit injured", "Notify_enemy_injured", "{'index':9}", nullptr, {}},
      {"all rabbits gone",
       "Notify_rank",
       "{}",
       [](Rabbits& r) { r.window = 0; },
       {"[兔帮踢馆]兔子全部消灭了"}},
      {"battle",
       "Start_battle",
       "{'state':1}",
       [](Rabbits& r) {
         r.answered = 1;
         r.state = 1;
       },
       {}},
      {"awards taken", "Take_awards", "{}", nullptr, {"[兔帮踢馆]领奖成功"}},
      {"member death", "Notify_member_death", "{'pid':3}", nullptr, {}},
      {"timeout", "Notify_timeout", "{}", nullptr, {}},
      {"enemy death", "Notify_enemy_death", "{'index':1}", nullptr, {}},
  };
  RunTable(HandleRabbitInvadeResponse, cases);
}

TEST(RabbitInvadeHandlers, RankEndsAnyCountdown) {
  // Notify_rank sets window to 0 whether it was negative, zero or positive.
  for (const int32_t window : {-1, 0, 3600}) {
    SCOPED_TRACE(window);
    RunTable(HandleRabbitInvadeResponse,
             {{"rank",
               "Notify_rank",
               "{}",
               [](Rabbits& r) { r.window = 0; },
               {"[兔帮踢馆]兔子全部消灭了"}}},
             window);
  }
}

TEST(RabbitTreasureHandlers, EachActionWritesTheCellsAndLog) {
  const std::vector<Case> cases = {
      {"info",
       "Info",
       "{'times':1,'mission':[{'id':3,'stars':2}]}",
       [](Rabbits& r) {
         r.treasure_info = R"({"times":1,"mission":[{"id":3,"stars":2}]})";
         // The expected counts are 3 minus times: 1 gives 2, 3 gives 0, and 4 gives -1, so the
         // count is not floored at zero.
         r.raids_left = 2;
       },
       {}},
      {"all raids used",
       "Info",
       "{'times':3,'mission':[]}",
       [](Rabbits& r) {
         r.treasure_info = R"({"times":3,"mission":[]})";
         r.raids_left = 0;
       },
       {}},
      {"one raid too many",
       "Info",
       "{'times':4,'mission':[]}",
       [](Rabbits& r) {
         r.treasure_info = R"({"times":4,"mission":[]})";
         r.raids_left = -1;
       },
       {}},
      {"raid ended",
       "Raid_get_awards",
       "{'is_end':1}",
       [](Rabbits& r) { r.sweep = 0; },
       {"[宝藏密境]扫荡结束了"}},
      {"raid goes on", "Raid_get_awards", "{'is_end':0}", nullptr, {}},
      {"raid started",
       "Start_raid",
       "{}",
       [](Rabbits& r) { r.answered = 1; },
       {"[宝藏密境]开始扫荡"}},
      {"stop", "Stop_raid", "{}", nullptr, {}},
      {"last raid", "Get_last_raid", "{'is_end':1}", nullptr, {}},
  };
  // Stop_raid and Get_last_raid expect no change and no log.
  RunTable(HandleRabbitTreasureResponse, cases);
}

}  // namespace
}  // namespace handlers
