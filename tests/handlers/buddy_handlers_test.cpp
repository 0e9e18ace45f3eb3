/*
 * Checks how HandleBuddyResponse records formation, tactic, training and partner actions. The
 * first test runs the shared records and log lines through RunCases. The second calls the handler
 * directly to show that the formation and training-list answers each go to a slot of their own,
 * which the shared records do not cover.
 */
#include "handlers/buddy_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using session::RoleEntry;
using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

// The text of the placeholder answer that Prepare keeps in every slot, for checking that a slot
// was left alone.
constexpr const char* kOld = R"({"old":1})";

void Prepare(session::GameSession& s) {
  s.player.fight_power = 99;
  s.responses.answered = 0;
  s.responses.shared_answer = Answer("{'old':1}");
  s.responses.formation_info = Answer("{'old':1}");
  s.responses.train_buddies = Answer("{'old':1}");
  // Partner 7 twice: only the first is ever updated.
  s.roles = {RoleEntry{51, 30, 1}, RoleEntry{7, 20, 1, 500}, RoleEntry{7, 25, 0}};
}

// Renders a kept answer as its JSON text, for comparison with the expected strings.
std::string Slot(const protocol::JsonValue& v) { return testing::Text(v); }

TEST(BuddyHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  // Assist changes, swaps and form changes mark the answer and log a line; tactic choices only
  // log.
  const std::vector<SwitchCase> cases = {
      {"assists changed",
       "Assists_change",
       "{}",
       [](Records& r) { r.answered = 1; },
       {"[布阵]助阵更换成功"}},
      {"support tactic chosen",
       "Choose_support_tactical",
       "{'support_tactical':2}",
       nullptr,
       {"[布阵]支援战术切换成功"}},
      {"tactic chosen", "Choose_tactical", "{'tactical_grid':5}", nullptr, {"[布阵]战术切换成功"}},
      {"swapped", "Swap_form", "{}", [](Records& r) { r.answered = 1; }, {"[布阵]移位成功"}},
      {"put up", "Up_form", "{}", [](Records& r) { r.answered = 1; }, {"[布阵]更新成功"}},
      {"training answer",
       "Train",
       "{'level':31,'exp':1200}",
       [](Records& r) { r.shared_answer = R"({"level":31,"exp":1200})"; },
       {}},
      {"partner changed: the first matching entry",
       "Notify_buddy_change",
       "{'role_id':7,'level':22,'is_in_team':0}",
       [](Records& r) {
         // Partner 7 matches roles[1] first, so only its level and in-team flag change, and
         // roles[2] keeps level 25.
         r.roles[1].level = 22;
         r.roles[1].is_in_team = 0;
       },
       {}},
      {"partner the list lacks",
       "Notify_buddy_change",
       "{'role_id':8,'level':22,'is_in_team':0}",
       nullptr,
       {}},
      {"unknown action", "Up_Form", "{}", nullptr, {}},
  };
  h.RunCases(HandleBuddyResponse, cases, Prepare);
}

// The slots of one action each, which the shared records above do not show.
TEST(BuddyHandlers, FormationAndTrainingListKeepTheirOwnSlots) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  Prepare(s);
  // Form_info stores its answer in the formation slot and copies fight_num, 4,321, into the fight
  // power, leaving the other slots alone.
  HandleBuddyResponse(s, "Form_info", Answer("{'pos0_role':1,'pos1_role':-1,'fight_num':4321}"));
  EXPECT_EQ(s.player.fight_power, 4321);
  EXPECT_EQ(Slot(s.responses.formation_info), R"({"pos0_role":1,"pos1_role":-1,"fight_num":4321})");
  EXPECT_EQ(Slot(s.responses.train_buddies), kOld);
  EXPECT_EQ(Slot(s.responses.shared_answer), kOld);

  // The training list goes to its own slot. It leaves the formation and shared answers as they
  // were and does not mark the answer.
  HandleBuddyResponse(s, "Get_all_train_buddies",
                      Answer("{'roles':[{'role_id':7,'end_time':1700000000,'pos':1}]}"));
  EXPECT_EQ(Slot(s.responses.train_buddies),
            R"({"roles":[{"role_id":7,"end_time":1700000000,"pos":1}]})");
  EXPECT_EQ(Slot(s.responses.formation_info), R"({"pos0_role":1,"pos1_role":-1,"fight_num":4321})");
  EXPECT_EQ(Slot(s.responses.shared_answer), kOld);
  EXPECT_EQ(s.responses.answered, 0);

  // Without fight_num the fight power drops to 0 rather than keeping 4,321.
  HandleBuddyResponse(s, "Form_info", Answer("{'pos0_role':1}"));
  EXPECT_EQ(s.player.fight_power, 0);
}

}  // namespace
}  // namespace handlers
