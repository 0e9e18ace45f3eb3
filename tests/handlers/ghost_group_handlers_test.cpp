/*
 * Tests the ghost, god-casting, group, group-agora and group-fight response handlers against a
 * prepared session. Prepare puts non-default values into the counters, player, response and group
 * records, so any record a handler writes shows up as a difference. Most tests list SwitchCase
 * entries for HandlerProgram::RunCases: a name, the action, the answer, a lambda giving how the
 * records should differ (nullptr for not at all) and the expected log lines. The rest call a
 * handler directly to see which response slot shares the answer's node.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/ghost_handlers.h"
#include "handlers/group_handlers.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::LogLines;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;
using testing::Text;

void Prepare(session::GameSession& s) {
  s.counters.ghost_mission_times = 2;
  s.player.ghost_value = 9;
  s.responses.answered = 0;
  s.group.group_name = "旧帮";
  s.group.fund = 5;
}

// Clean copies the answer into the second shared slot and logs the crystal count only when it is
// nonzero. A gained ghost is named from column 1 of GhostList, and an id without a row is logged
// as 0. Quick clean lowers the mission count by one and logs each ghost's name and any nonzero
// crystal total, each followed by a semicolon. Actions match with exact letter case, and unknown
// ones change nothing.
TEST(GhostHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  SetTable("GhostList", "{'11':[11,'A'],'12':[12,'B'],'13':[13]}");
  const std::vector<SwitchCase> cases = {
      {"clean without crystals",
       "Clean",
       "{'result':1,'crystal_num':0}",
       [](Records& r) { r.shared_answer2 = R"({"result":1,"crystal_num":0})"; },
       {"[影界]净化"}},
      {"clean with crystals",
       "Clean",
       "{'result':1,'crystal_num':3}",
       [](Records& r) { r.shared_answer2 = R"({"result":1,"crystal_num":3})"; },
       {"[影界]净化获得水晶X3"}},
      {"enter", "Enter", "{}", nullptr, {}},
      {"ghost bag",
       "Get_all_ghost",
       "{'ghosts':[{'ghost_id':11,'pos':0},{'ghost_id':12,'pos':23},{'ghost_id':13,'pos':24}]}",
       [](Records& r) { r.player.ghost_value = 2; },
       {}},
      {"ghost gained", "Get_ghost", "{'ghost_id':12,'pos':3}", nullptr, {"[影界]获得:B"}},
      {"ghost without a row", "Get_ghost", "{'ghost_id':99}", nullptr, {"[影界]获得:0"}},
      {"missions all used",
       "Get_ghost_mission_list",
       "{'enter_ghost_mission_num':3,'ghost_missions':[]}",
       [](Records& r) {
         // Three entries used sets the count to 0, overwriting the prepared 2.
         r.counters.ghost_mission_times = 0;
         r.shared_answer = R"({"enter_ghost_mission_num":3,"ghost_missions":[]})";
       },
       {}},
      {"quick clean with ghosts",
       "Quick_clean",
       "{'crystal_num':0,'ghosts':[{'ghost_id':11},{'ghost_id':12}]}",
       [](Records& r) { r.counters.ghost_mission_times = 1; },
       {"[影界]快速净化;A;B;"}},
      {"quick clean with crystals",
       "Quick_clean",
       "{'crystal_num':5,'ghosts':[]}",
       [](Records& r) { r.counters.ghost_mission_times = 1; },
       {"[影界]快速净化;获得灵魂水晶x5;"}},
      {"quick clean of nothing",
       "Quick_clean",
       "{}",
       [](Records& r) { r.counters.ghost_mission_times = 1; },
       {"[影界]快速净化;"}},
      {"reset",
       "Reset_ghost_mission",
       "{'town_id':4}",
       [](Records& r) { r.shared_answer = R"({"town_id":4})"; },
       {}},
      {"resolve", "Resolve", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"send mission", "Send_ghost_mission", "{}", nullptr, {}},
      {"swap", "Swap_ghost", "{}", nullptr, {}},
      {"psychic price", "Psychic_price", "{}", nullptr, {}},
      {"psychic call", "General_call_psychic", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"unknown action", "Inherit", "{'crystal_num':3}", nullptr, {}},
      {"letter case differs", "clean", "{'crystal_num':3}", nullptr, {}},
  };
  h.RunCases(HandleGhostResponse, cases, Prepare);
}

// A bag answer is kept by sharing its node, and a position that is not a whole number is still
// counted. The mission count is not held at zero: 3 entries used gives 0, and the following quick
// clean takes it to -1.
TEST(GhostHandlers, BagAnswerIsKeptAndMissionsGoNegative) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  const protocol::JsonValue bag = Answer("{'ghosts':[{'ghost_id':1,'pos':23.0000001}]}");
  HandleGhostResponse(s, "Get_all_ghost", bag);
  EXPECT_EQ(s.responses.ghosts.node(), bag.node());  // shared, not copied
  EXPECT_EQ(s.player.ghost_value, 1);
  HandleGhostResponse(s, "Get_ghost_mission_list", Answer("{'enter_ghost_mission_num':3}"));
  HandleGhostResponse(s, "Quick_clean", Answer("{}"));
  EXPECT_EQ(s.counters.ghost_mission_times, -1);
}

// Both god-casting actions leave every prepared record as it was and log nothing.
TEST(GodCastingHandlers, NoAnswerChangesAnything) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"info", "Info", "{'result':1}", nullptr, {}},
      {"battle records", "Battle_record_info", "{}", nullptr, {}},
  };
  h.RunCases(HandleGodCastingResponse, cases, Prepare);
}

// Donation logs only on result 1. Detailed info replaces the whole group record, and an answer
// without those fields resets it to defaults, dropping the prepared name and fund. Learn marks the
// answer received and logs success, while Welfare is not handled.
TEST(GroupHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"donation made", "Donation", "{'result':1}", nullptr, {"[帮派]捐献成功"}},
      {"donation refused", "Donation", "{'result':0}", nullptr, {}},
      {"donation other result", "Donation", "{'result':2}", nullptr, {}},
      {"guild details",
       "Get_detailed_info",
       "{'group_id':42,'group_name':'青龙帮','group_level':5,'group_nickname':'青龙',"
       "'member_level':30,'player_member_type':3,'fund':800,'warehouse_level':2,"
       "'bookhouse_level':4}",
       [](Records& r) {
         // The values follow the answer's keys in order, from group_id through bookhouse_level.
         r.group = session::GroupRecord{42, "青龙帮", 5, "青龙", 30, 3, 800, 2, 4};
       },
       {}},
      {"guild details missing",
       "Get_detailed_info",
       "{}",
       [](Records& r) { r.group = session::GroupRecord{}; },
       {}},
      {"donation list",
       "Get_donation_list",
       "{'donation_for_day':100}",
       [](Records& r) { r.shared_answer = R"({"donation_for_day":100})"; },
       {}},
      {"learn", "Learn", "{}", [](Records& r) { r.answered = 1; }, {"[帮派]武学升级成功"}},
      {"welfare is unknown", "Welfare", "{'result':1}", nullptr, {}},
  };
  h.RunCases(HandleGroupResponse, cases, Prepare);
}

// Study info goes to its own slot and leaves the shared slot empty. Gods info replaces whatever
// the shared slot held, here the donation list answer stored just before.
TEST(GroupHandlers, StudyInfoAndGodsInfoTakeTheirSlots) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  const protocol::JsonValue study = Answer("{'contribution':7}");
  HandleGroupResponse(s, "Get_study_info", study);
  EXPECT_EQ(s.responses.study_info.node(), study.node());
  EXPECT_EQ(Text(s.responses.shared_answer), "<empty>");

  protocol::JsonValue donation = Answer("{'donation_for_day':1}");
  HandleGroupResponse(s, "Get_donation_list", donation);
  HandleGroupAgoraResponse(s, "Get_gods_info", Answer("{'incense_type':2}"));
  EXPECT_EQ(protocol::JsonMemberInt(s.responses.shared_answer, "incense_type"), 2);
  EXPECT_NE(s.responses.shared_answer.node(), donation.node());
}

// Of the agora actions only gods info writes anything, and it writes to the shared slot. Each of
// the nine fight actions with result 1 leaves all records unchanged.
TEST(GroupHandlers, AgoraAndFightAnswersOtherwiseChangeNothing) {
  HandlerProgram h;
  h.RunCases(HandleGroupAgoraResponse,
             {{"level", "Get_level", "{'level':3}", nullptr, {}},
              {"incense", "Incense", "{}", nullptr, {}},
              {"gods info",
               "Get_gods_info",
               "{'incense_type':0}",
               [](Records& r) { r.shared_answer = R"({"incense_type":0})"; },
               {}},
              {"records", "Get_incense_records", "{}", nullptr, {}}},
             Prepare);
  std::vector<SwitchCase> fight;
  for (const char* action : {"Againsts", "Awards", "Get_next", "Join", "Leave", "Next_vs",
                             "Notify_join", "Vs_end", "Take_awards"}) {
    // The action doubles as the case name.
    fight.push_back({action, action, "{'result':1}", nullptr, {}});
  }
  h.RunCases(HandleGroupFightResponse, fight, Prepare);
}

}  // namespace
}  // namespace handlers
