/*
 * Checks HandleRoleResponse, which takes an action name with its parsed answer and writes the
 * session's role, player and response records. The first test runs a table of cases through
 * HandlerProgram::RunCases. Each case has an action, an answer written with single quotes, and a
 * change to the prepared records that the answer should make. Every case starts from Prepare, with
 * the RoleLevelList table set beforehand. The second test sends three fighter-number answers to
 * one session in turn, so each builds on the state the previous one left.
 */
#include "handlers/role_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using session::RoleEntry;
using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;

// The records each case starts from: main role 51 at level 30, a nonzero fight power and the
// refresh flag set, so a case can show each being overwritten or cleared.
void Prepare(session::GameSession& s) {
  s.player.role_id = 51;
  s.player.level = 30;
  s.player.fight_power = 99;
  s.run_state.refresh_player_info = 1;
  // Partner 7 twice: only the first is ever updated.
  s.roles = {RoleEntry{51, 30, 1}, RoleEntry{7, 20, 1, 500, 3000, 1, 2, 3, 4, 5, 6},
             RoleEntry{7, 25, 0}};
}

TEST(RoleHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  // Rows are read here as [id, second column, level, fourth column]. The 3000 and 3300 in partner
  // 7's entries match the fourth column of rows '1' and '2', which have 0 in the second column and
  // levels 20 and 21. Rows '3' and '4' carry 51, at levels 30 and 31.
  SetTable("RoleLevelList",
           "{'1':[1,0,20,3000],'2':[2,0,21,3300],'3':[3,51,30,7000],'4':[4,51,31,8000]}");
  const std::vector<SwitchCase> cases = {
      {"team cooperation raised",
       "Add_team_cooperate_level",
       "{}",
       [](Records& r) { r.answered = 1; },
       {}},
      {"buddies",
       "Get_all_buddies",
       "{'buddies':[{'role_id':7,'level':21,'is_in_team':1},{'role_id':9,'level':5,'is_in_team':0}]"
       "}",
       [](Records& r) {
         // The role list is rebuilt: the main role stays first, buddy 7 takes level 21 from the
         // answer, buddy 9 comes in with is_in_team 0, and the duplicate 7 is gone.
         r.buddies_loaded = 1;
         // Earlier attributes are gone until the roles are asked again.
         r.roles = {RoleEntry{51, 30, 1}, RoleEntry{7, 21, 1}, RoleEntry{9, 5, 0}};
       },
       {}},
      {"no buddies",
       "Get_all_buddies",
       "{'buddies':[]}",
       [](Records& r) {
         // An empty buddies array still marks the buddies loaded, and leaves only the main role.
         r.buddies_loaded = 1;
         r.roles = {RoleEntry{51, 30, 1}};
       },
       {}},
      {"buddies missing",
       "Get_all_buddies",
       "{}",
       [](Records& r) {
         // An answer with no buddies member at all is treated the same as an empty one.
         r.buddies_loaded = 1;
         r.roles = {RoleEntry{51, 30, 1}};
       },
       {}},
      {"main role data",
       "Get_main_role_data",
       "{'friend_point':11,'soul':12,'voucher':13}",
       [](Records& r) {
         r.player.friend_point = 11;
         r.player.soul = 12;
         r.player.voucher = 13;
       },
       {}},
      {"fighter numbers",
       "Get_module_fighter_num",
       "{'fighter_nums':[{'fighter_type':0,'fighter_num':100},{'fighter_type':3,'fighter_num':250}]"
       "}",
       [](Records& r) {
         // Fighter types become string keys of a map. The fight power is the sum, 100 + 250 = 350,
         // and the refresh flag is cleared.
         r.fighter_nums = "{\"0\":100,\"3\":250}";
         r.player.fight_power = 350;
         r.run_state.refresh_player_info = 0;
       },
       {}},
      {"no fighter numbers",
       "Get_module_fighter_num",
       "{'fighter_nums':[]}",
       [](Records& r) {
         // With no entries the sum is 0, replacing Prepare's 99, and the map record is left as
         // prepared.
         r.player.fight_power = 0;
         r.run_state.refresh_player_info = 0;
       },
       {}},
      {"other player",
       "Get_other_player_info",
       "{'pid':9007199254740993,'nickname':'x'}",
       [](Records& r) { r.shared_answer2 = "{\"pid\":9007199254740993,\"nickname\":\"x\"}"; },
       {}},
      {"role info of the first matching role",
       "Get_role_info",
       "{'role_id':7,'level':21,'exp':900,'health':10,'attack':11,'defend':12,'cultivation':13,"
       "'speed':14,'fight_num':15}",
       [](Records& r) { r.roles[1] = RoleEntry{7, 21, 1, 900, 3300, 10, 11, 12, 13, 14, 15}; },
       {}},
      {"role info of another role",
       "Get_role_info",
       "{'role_id':8,'level':21,'exp':900}",
       nullptr,
       {}},
      {"team cooperation",
       "Get_team_cooperate",
       "{'friend_point':40,'levels':[]}",
       [](Records& r) {
         r.player.friend_point = 40;
         r.team_cooperate = "{\"friend_point\":40,\"levels\":[]}";
       },
       {}},
      {"skeleton",
       "Get_skeleton",
       "{'role_id':7,'blood':3}",
       [](Records& r) { r.shared_answer = "{\"role_id\":7,\"blood\":3}"; },
       {}},
      {"skeleton trained",
       "Train_skeleton",
       "{'blood_temp':4}",
       [](Records& r) {
         // Training sets the answered flag and keeps its answer in the second shared slot;
         // Get_skeleton uses the first.
         r.answered = 1;
         r.shared_answer2 = "{\"blood_temp\":4}";
       },
       {}},
      {"skeleton saved", "Save_skeleton", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"simple info", "Get_other_player_simple_info", "{'pid':1,'level':3}", nullptr, {}},
      {"character", "Get_main_role_character", "{'character_id':2}", nullptr, {}},
  };
  // Cases given no change, such as Get_role_info for role 8 (not in the list), are expected to
  // leave the prepared records as they are.
  h.RunCases(HandleRoleResponse, cases, Prepare);
}

TEST(RoleHandlers, FighterNumbersAccumulateByTypeAndSumToTheFightPower) {
  HandlerProgram h;
  struct Step {
    const char* answer;
    const char* map;
    int32_t fight_power;
  };
  // The third step sends type 3 again with 50. The entry is replaced, not added to, so the power
  // becomes 100 + 50 = 150.
  const Step steps[] = {
      {"{'fighter_nums':[{'fighter_type':0,'fighter_num':100}]}", R"({"0":100})", 100},
      {"{'fighter_nums':[{'fighter_type':3,'fighter_num':250}]}", R"({"0":100,"3":250})", 350},
      {"{'fighter_nums':[{'fighter_type':3,'fighter_num':50}]}", R"({"0":100,"3":50})", 150},
  };
  for (const Step& step : steps) {
    // Set again before every answer, so that the check for 0 below shows that each answer clears
    // it.
    h.Session().run_state.refresh_player_info = 1;
    HandleRoleResponse(h.Session(), "Get_module_fighter_num", Answer(step.answer));
    EXPECT_EQ(protocol::JsonToText(h.Session().responses.fighter_nums), step.map);
    EXPECT_EQ(h.Session().player.fight_power, step.fight_power);
    EXPECT_EQ(h.Session().run_state.refresh_player_info, 0);
  }
}

}  // namespace
}  // namespace handlers
