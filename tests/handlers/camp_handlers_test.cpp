/*
 * Drives the camp-contest response handler one case at a time against a session whose camp block
 * holds known values. After each call it compares the ten camp fields, the answered counter, the
 * shared answer text and the log lines with what the case expects. Every case starts from a fresh
 * session, so no case sees another case's writes.
 */
#include "handlers/camp_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::SwitchCase;

// The camp words that the shared records do not hold.
struct CampWords {
  // The ten camp-block fields read back after each call, in the order Words and kBefore use.
  int32_t stage, side, win, lost, max_win_streak, win_streak, coins, fame, match_ok, cd_time;
  bool operator==(const CampWords&) const = default;
};

CampWords Words(const session::GameSession& s) {
  const session::CampContestBlock& c = s.events.camp;
  return {c.stage,      c.camp_side, c.win,  c.lost,     c.max_win_streak,
          c.win_streak, c.coins,     c.fame, c.match_ok, c.cd_time};
}

// Lets gtest print a CampWords readably when an EXPECT_EQ on it fails.
void PrintTo(const CampWords& w, std::ostream* os) {
  *os << "{stage " << w.stage << " side " << w.side << " " << w.win << "/" << w.lost << " streak "
      << w.max_win_streak << "/" << w.win_streak << " coins " << w.coins << " fame " << w.fame
      << " ok " << w.match_ok << " cd " << w.cd_time << "}";
}

// The values differ from each other and from what the answers carry, so any field a handler
// writes, or fails to keep, shows in the comparison.
constexpr CampWords kBefore{5, 1, 8, 9, 10, 11, 12, 13, 14, 15};

void Prepare(session::GameSession& s) {
  session::CampContestBlock& c = s.events.camp;
  c.stage = kBefore.stage;
  c.camp_side = kBefore.side;
  c.win = kBefore.win;
  c.lost = kBefore.lost;
  c.max_win_streak = kBefore.max_win_streak;
  c.win_streak = kBefore.win_streak;
  c.coins = kBefore.coins;
  c.fame = kBefore.fame;
  c.match_ok = kBefore.match_ok;
  c.cd_time = kBefore.cd_time;
  s.timers.server_clock = 1'000'000;
  // answered starts at 0, so only a case that raises it to 1 differs.
  s.responses.answered = 0;
  s.responses.shared_answer = Answer("{'old':1}");
}

TEST(CampHandlers, EachActionWritesTheCampWords) {
  HandlerProgram h;
  struct Case {
    const char* name;
    const char* action;
    const char* answer;
    CampWords words;
    int32_t answered;
    std::string shared;
    std::vector<std::string> log;
  };
  const std::string old = R"({"old":1})";
  // Join sets stage 2 and copies the answer's six fields, reading a missing one as 0. Leave sets
  // stage 1. Start_match always stores ok and cd_time and sets answered to 1, but moves to stage 3
  // and logs only when ok is 1. Final_watch sets stage 4 and keeps the answer as the shared
  // answer. Action names match case by case, so "join" changes nothing.
  const Case cases[] = {
      {"joined",
       "Join",
       "{'camp_side':0,'win':3,'lost':4,'max_win_streak':6,'win_streak':2,'coins':500,'fame':70}",
       {2, 0, 3, 4, 6, 2, 500, 70, 14, 15},
       0,
       old,
       {}},
      {"joined with nothing", "Join", "{}", {2, 0, 0, 0, 0, 0, 0, 0, 14, 15}, 0, old, {}},
      {"left", "Leave", "{}", {1, 1, 8, 9, 10, 11, 12, 13, 14, 15}, 0, old, {}},
      {"match started",
       "Start_match",
       "{'ok':1,'cd_time':30}",
       {3, 1, 8, 9, 10, 11, 12, 13, 1, 30},
       1,
       old,
       {"[剑气之争]开始匹配"}},
      {"match refused",
       "Start_match",
       "{'ok':0,'cd_time':45}",
       {5, 1, 8, 9, 10, 11, 12, 13, 0, 45},
       1,
       old,
       {}},
      {"match answer of another value",
       "Start_match",
       "{'ok':2,'cd_time':0}",
       {5, 1, 8, 9, 10, 11, 12, 13, 2, 0},
       1,
       old,
       {}},
      {"final watched",
       "Final_watch",
       "{'support':0,'sides':[]}",
       {4, 1, 8, 9, 10, 11, 12, 13, 14, 15},
       0,
       R"({"support":0,"sides":[]})",
       {}},
      {"sides", "Get_sides_info", "{'sides':[]}", kBefore, 0, old, {}},
      {"unknown action", "join", "{'camp_side':0}", kBefore, 0, old, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    Prepare(s);
    // Clearing the recorded runs makes the log comparison see only this call's lines.
    h.program.ui.runs.clear();
    HandleCampResponse(s, c.action, Answer(c.answer));
    EXPECT_EQ(Words(s), c.words);
    EXPECT_EQ(s.responses.answered, c.answered);
    EXPECT_EQ(testing::Text(s.responses.shared_answer), c.shared);
    EXPECT_EQ(testing::LogLines(h.program.ui), c.log);
  }
}

}  // namespace
}  // namespace handlers
